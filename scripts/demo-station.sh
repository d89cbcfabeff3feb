#!/usr/bin/env bash
# Sets up the DEMO station in demo-station/ (a fresh embedded database with demo data)
# and starts the program on it. Pass --reset to throw the demo folder away first.
# Packages are installed only when some are missing, and the build is a no-op when the
# program is up to date, so a later start reaches the sign-on screen at once.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_INSTALL:-0}" != "1" ]; then bash scripts/install-deps.sh; fi
bash scripts/build.sh pos pos-admin
DEMO="$PWD/demo-station"
if [ "${1:-}" = "--reset" ]; then rm -rf "$DEMO"; fi
if [ ! -f "$DEMO/DATA/POS_LOC.GDB" ]; then
  bash scripts/make-demo-folder.sh "$DEMO"
fi
cd "$DEMO"
exec env POS_HOME="$DEMO" "$OLDPWD/build/pos"
