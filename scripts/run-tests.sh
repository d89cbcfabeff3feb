#!/usr/bin/env bash
# Sets up everything the tests need and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# Services some tests talk to (loopback only), each started by its own script.
for s in scripts/test-services.d/*.sh; do
  [ -e "$s" ] || continue
  bash "$s"
done
export QT_QPA_PLATFORM=offscreen
# The suite's sale walk replays its own seed unless POS_WALK_SEED gives another;
# it prints the seed first, and a failure prints the command that replays it.
cd build
start=$(date +%s)
rc=0
# Most tests wait (on processes, ports, timers) more than they compute: two at a time per core.
ctest --output-on-failure -j "$(( $(nproc) * 2 ))" --timeout 300 || rc=$?
echo "Test suite time: $(( $(date +%s) - start )) s"
exit "$rc"
