#!/usr/bin/env bash
# Sets up the DEMO station in demo-station/ (a fresh embedded database with demo data)
# and starts the program on it. Pass --reset to throw the demo folder away first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_INSTALL:-0}" != "1" ]; then bash scripts/install-deps.sh; fi
bash scripts/build.sh
DEMO="$PWD/demo-station"
if [ "${1:-}" = "--reset" ]; then rm -rf "$DEMO"; fi
if [ ! -f "$DEMO/DATA/POS_LOC.GDB" ]; then
  mkdir -p "$DEMO"
  echo "DEMO STATION - demo data only, not a shop's data" > "$DEMO/DEMO-STATION.TXT"
  printf 'POS1' > "$DEMO/MCH_NO.TXT"
  build/pos-admin --home "$DEMO" init
  for f in db/demo/*.sql; do build/pos-admin --home "$DEMO" sql "$f"; done
  mkdir -p "$DEMO/sounds" && cp db/demo/sounds/*.wav "$DEMO/sounds/"
  if [ -x scripts/demo-settings.sh ]; then bash scripts/demo-settings.sh "$DEMO"; fi
fi
cd "$DEMO"
exec env POS_HOME="$DEMO" "$OLDPWD/build/pos"
