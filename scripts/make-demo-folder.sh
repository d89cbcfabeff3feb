#!/usr/bin/env bash
# Makes the DEMO station folder DIR: a fresh embedded station database with the demo data of
# db/demo (its invoice rolls dated by the day the folder is made) and the demo settings
# (scripts/demo-settings.sh). POS_ADMIN names the built pos-admin (default
# build/pos-admin). An empty station database already in DIR/DATA is used as it is (pos-admin
# init creates one only when it is missing); DIR must not be a demo folder yet.
set -euo pipefail
DEMO="$(realpath -m "${1:?usage: make-demo-folder.sh DIR}")"
ADMIN="${POS_ADMIN:+$(realpath "$POS_ADMIN")}"
cd "$(dirname "$0")/.."
ADMIN="${ADMIN:-$PWD/build/pos-admin}"
if [ -e "$DEMO/DEMO-STATION.TXT" ]; then
  echo "$DEMO is a demo folder already" >&2
  exit 1
fi
mkdir -p "$DEMO"
echo "DEMO STATION - demo data only, not a shop's data" > "$DEMO/DEMO-STATION.TXT"
printf 'POS1' > "$DEMO/MCH_NO.TXT"
"$ADMIN" --home "$DEMO" init
for f in db/demo/*.sql; do "$ADMIN" --home "$DEMO" sql "$f"; done
mkdir -p "$DEMO/sounds" && cp db/demo/sounds/*.wav "$DEMO/sounds/"

POS_ADMIN="$ADMIN" bash scripts/demo-settings.sh "$DEMO"
