#!/bin/bash
# silent_resolver.sh <resolver_test>: runs the resolver tests with the system
# resolver pointed at a name server that reads every query and never answers.
# Everything happens in private namespaces (unshare): a network of its own,
# where the silent server listens on 127.0.0.2:53, and a mount of its own,
# where resolv.conf names it. The machine's own lookups are untouched, and no
# privilege is needed beyond a user namespace.
set -euo pipefail
test_binary=$1
if [[ -z "${ZELVANE_SILENT_RESOLVER:-}" ]]; then
  export ZELVANE_SILENT_RESOLVER=$(mktemp -d)
  trap 'rm -rf "$ZELVANE_SILENT_RESOLVER"' EXIT
  if [[ $(id -u) -eq 0 ]]; then flags=(-m -n); else flags=(-r -m -n); fi
  unshare "${flags[@]}" bash "$0" "$@"
  exit
fi
folder=$ZELVANE_SILENT_RESOLVER
ip link set lo up
python3 - "$folder/ready" <<'PY' &
import pathlib, select, socket, sys
udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
udp.bind(("127.0.0.2", 53))
tcp = socket.socket()
tcp.bind(("127.0.0.2", 53))
tcp.listen(16)
pathlib.Path(sys.argv[1]).touch()
kept = []  # TCP queries are accepted and held, unanswered
while True:
    for ready in select.select([udp, tcp], [], [])[0]:
        if ready is udp:
            udp.recvfrom(4096)
        else:
            kept.append(tcp.accept()[0])
PY
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 100); do [[ -e $folder/ready ]] && break; sleep 0.1; done
[[ -e $folder/ready ]] || { echo "the silent name server did not start"; exit 1; }
printf 'nameserver 127.0.0.2\noptions timeout:30 attempts:1\n' >"$folder/resolv.conf"
mount --bind "$folder/resolv.conf" /etc/resolv.conf
output=$("$test_binary" --gtest_filter='Resolver.*' 2>&1) || { echo "$output"; exit 1; }
echo "$output"
# A skip would pass silently: the silent server's case must have run.
grep -q '^\[  PASSED  \] 2 tests' <<<"$output" && ! grep -q 'SKIPPED' <<<"$output"
