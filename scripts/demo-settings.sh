#!/usr/bin/env bash
# DEMO station settings: the demo's station passwords (never use these in a shop).
set -euo pipefail
DEMO="$1"
cd "$(dirname "$0")/.."
echo 9999 | build/pos-admin --home "$DEMO" set-password Master_Pass
