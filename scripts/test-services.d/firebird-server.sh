#!/usr/bin/env bash
# Starts Debian's Firebird 3 server on 127.0.0.1:3050 without a service manager, with a test
# user, for the tests that reach a second station database over the network (the shared sale
# number). Safe to run again: a server that already listens is left alone.
# The test user and its password come from POS_TEST_FB_USER / POS_TEST_FB_PASSWORD (the tests
# read the same variables); it is a loopback-only account of the test machine.
set -euo pipefail

PORT=3050
TEST_USER="${POS_TEST_FB_USER:-pos_test}"
TEST_PASS="${POS_TEST_FB_PASSWORD:-pos_test_pw}"
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
FBGUARD=/usr/sbin/fbguard
ISQL=/usr/bin/isql-fb

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }

if listening; then
  echo "firebird-server: already listening on 127.0.0.1:$PORT"
  exit 0
fi
if [ ! -x "$FBGUARD" ] || [ ! -x "$ISQL" ]; then
  echo "firebird-server: firebird3.0-server or firebird3.0-utils is not installed" >&2
  exit 1
fi

# The server is stopped: add the test user through the embedded security database.
# CREATE OR ALTER keeps this idempotent; the grant lets the tests create their own databases.
run_as=()
if [ "$(id -u)" = 0 ] && id firebird >/dev/null 2>&1; then
  run_as=(runuser -u firebird --)
fi
sql="CREATE OR ALTER USER ${TEST_USER} PASSWORD '${TEST_PASS//\'/\'\'}' USING PLUGIN Srp;
COMMIT;
GRANT CREATE DATABASE TO USER ${TEST_USER};
COMMIT;"
if ! printf '%s\n' "$sql" | "${run_as[@]}" "$ISQL" -q -user SYSDBA "$SECURITY_DB" >/tmp/pos-firebird-user.log 2>&1 \
   || grep -q "Statement failed" /tmp/pos-firebird-user.log; then
  cat /tmp/pos-firebird-user.log >&2
  exit 1
fi

# Listen on loopback only (firebird.conf has RemoteBindAddress = localhost).
if [ "${#run_as[@]}" -gt 0 ]; then
  install -d -o firebird -g firebird /run/firebird3.0
fi
"${run_as[@]}" "$FBGUARD" -daemon -forever

for _ in $(seq 1 50); do
  if listening; then
    echo "firebird-server: listening on 127.0.0.1:$PORT (test user ${TEST_USER})"
    exit 0
  fi
  sleep 0.2
done
echo "firebird-server: the server did not start listening on 127.0.0.1:$PORT" >&2
exit 1
