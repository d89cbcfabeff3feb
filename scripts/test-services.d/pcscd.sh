#!/usr/bin/env bash
# Starts the PC/SC daemon for the card-reader tests that take the real device path (no reader
# is attached: the tests check what the card windows do without one). Running it again while
# the daemon answers does nothing. Tests skip when its socket is missing.
set -euo pipefail
sock=/run/pcscd/pcscd.comm
if [ ! -x /usr/sbin/pcscd ]; then
  echo "pcscd.sh: /usr/sbin/pcscd is missing (package pcscd); the reader tests will skip" >&2
  exit 0
fi
pid="$(tr -dc '0-9' </run/pcscd/pcscd.pid 2>/dev/null || true)"
if [ -S "$sock" ] && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "pcscd.sh: starting pcscd needs root; the reader tests will skip" >&2
  exit 0
fi
rm -f "$sock"
if ! /usr/sbin/pcscd; then
  echo "pcscd.sh: pcscd did not start; the reader tests will skip" >&2
  exit 0
fi
for _ in $(seq 1 50); do
  if [ -S "$sock" ]; then
    echo "pcscd.sh: PC/SC daemon answering on $sock"
    exit 0
  fi
  sleep 0.1
done
echo "pcscd.sh: pcscd did not answer; the reader tests will skip" >&2
exit 0
