#!/usr/bin/env bash
# Starts a print spooler of its own for the raw-printing tests: its own configuration
# folder, a local domain socket and a listener on 127.0.0.1 only, no browsing, no sharing.
# Tests reach it through CUPS_SERVER=<folder>/cups.sock. Running it again while the
# spooler answers does nothing.
set -euo pipefail
dir="${POS_CUPSD_DIR:-${TMPDIR:-/tmp}/pos-test-cupsd-$(id -u)}"
sock="$dir/cups.sock"
if [ ! -x /usr/sbin/cupsd ]; then
  echo "cupsd.sh: /usr/sbin/cupsd is missing (package cups-daemon); raw-printing tests will skip" >&2
  exit 0
fi
if [ -S "$sock" ] && CUPS_SERVER="$sock" timeout 5 lpstat -r 2>/dev/null | grep -q "is running"; then
  exit 0
fi

mkdir -p "$dir"/etc "$dir"/spool/tmp "$dir"/cache "$dir"/state "$dir"/log
chmod 755 "$dir" "$dir"/etc
rm -f "$sock"

if [ "$(id -u)" -eq 0 ]; then
  run_user=lp; run_group=lp
else
  run_user="$(id -un)"; run_group="$(id -gn)"
fi
# A free loopback port for the TCP listener.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User $run_user
Group $run_group
SystemGroup $(id -gn)
FileDevice No
Sandboxing Relaxed
CONF

cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $sock
Listen 127.0.0.1:$port
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
<Location />
  Order deny,allow
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
chmod 644 "$dir"/etc/*.conf

/usr/sbin/cupsd -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf"
for _ in $(seq 1 50); do
  if [ -S "$sock" ] && CUPS_SERVER="$sock" timeout 5 lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "cupsd.sh: spooler answering on $sock and 127.0.0.1:$port"
    exit 0
  fi
  sleep 0.2
done
echo "cupsd.sh: the spooler did not start; see $dir/log/error_log" >&2
cat "$dir/log/error_log" >&2 || true
exit 1
