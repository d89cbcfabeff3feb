#!/usr/bin/env bash
# DEMO station settings: the demo's station passwords (never use these in a shop) and its
# printers, every one written to a file of the demo folder instead of a spooler queue.
set -euo pipefail
DEMO="$1"
cd "$(dirname "$0")/.."
ADMIN="${POS_ADMIN:-build/pos-admin}"
echo 9999 | "$ADMIN" --home "$DEMO" set-password Master_Pass
echo 8888 | "$ADMIN" --home "$DEMO" set-password MchNo_Pass
# The demo supervisor is the administrator who gets every program right. The drawer kick and
# bill printer (P05 "Pd3250II") and the report printer (P04 "DemoReports") are files.
python3 - "$DEMO/station.ini" <<'PY'
import os, sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read() if os.path.exists(p) else ""
for section, body in (("Station", "Admin_Lab_No=001"),
                      ("Printers", "Pd3250II=file:DRAWER_PRN.BIN\nDemoReports=file:REPORTS_PRN.BIN")):
    if "[%s]" % section not in s:
        s += "\n[%s]\n%s\n" % (section, body)
open(p, "w", encoding="utf-8").write(s)
PY
