#!/usr/bin/env bash
# DEMO station settings: the demo's station passwords (never use these in a shop).
set -euo pipefail
DEMO="$1"
cd "$(dirname "$0")/.."
echo 9999 | build/pos-admin --home "$DEMO" set-password Master_Pass
echo 8888 | build/pos-admin --home "$DEMO" set-password MchNo_Pass
# The demo supervisor is the administrator who gets every program right.
python3 - "$DEMO/station.ini" <<'PY'
import sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read() if __import__("os").path.exists(p) else ""
if "[Station]" not in s:
    s += "\n[Station]\nAdmin_Lab_No=001\n"
open(p, "w", encoding="utf-8").write(s)
PY
