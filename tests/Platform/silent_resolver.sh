#!/bin/bash
# silent_resolver.sh <resolver_test>: runs the resolver tests with the system
# resolver pointed at a name server on loopback that reads every query and
# never answers. The changed resolv.conf is seen only inside a private mount
# namespace (unshare), so the machine's own name lookups are untouched.
set -euo pipefail
test_binary=$1
if [[ -z "${ZELVANE_SILENT_RESOLVER:-}" ]]; then
  folder=$(mktemp -d)
  # A UDP and TCP listener on 127.0.0.2:53 that swallows what it gets.
  python3 - "$folder/ready" <<'PY' &
import socket, sys, pathlib
udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
udp.bind(("127.0.0.2", 53))
tcp = socket.socket()
tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
tcp.bind(("127.0.0.2", 53))
tcp.listen(16)
pathlib.Path(sys.argv[1]).touch()
kept = []
tcp.settimeout(0.05)
while True:
    try:
        udp.settimeout(0.05)
        udp.recvfrom(4096)
    except OSError:
        pass
    try:
        kept.append(tcp.accept()[0])
    except OSError:
        pass
PY
  server=$!
  trap 'kill $server 2>/dev/null; rm -rf "$folder"' EXIT
  for _ in $(seq 100); do [[ -e $folder/ready ]] && break; sleep 0.1; done
  [[ -e $folder/ready ]] || { echo "the silent name server did not start (port 53 needs root)"; exit 1; }
  printf 'nameserver 127.0.0.2\noptions timeout:30 attempts:1\n' >"$folder/resolv.conf"
  export ZELVANE_SILENT_RESOLVER=$folder/resolv.conf
  # Root makes the mount namespace itself; anyone else maps to root in a user namespace.
  if [[ $(id -u) -eq 0 ]]; then unshare_flags=(-m); else unshare_flags=(-r -m); fi
  unshare "${unshare_flags[@]}" bash "$0" "$@"
  exit
fi
mount --bind "$ZELVANE_SILENT_RESOLVER" /etc/resolv.conf
output=$("$test_binary" --gtest_filter='Resolver.*' 2>&1) || { echo "$output"; exit 1; }
echo "$output"
# A skip would pass silently: the silent server's case must have run.
grep -q '^\[  PASSED  \] 2 tests' <<<"$output" && ! grep -q 'SKIPPED' <<<"$output"
