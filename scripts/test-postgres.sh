#!/usr/bin/env bash
# A throw-away PostgreSQL server for tests and load runs: its own cluster in a temporary folder,
# on a free loopback port, trusting loopback connections, without fsync. PostgreSQL refuses to
# run as root, so under root it runs as "nobody".
# Usage: scripts/test-postgres.sh start STATE   a new cluster; prints its URL; STATE (a file) keeps
#                                               the URL, the folder and the port
#        scripts/test-postgres.sh stop STATE    stops the server, keeps the data
#        scripts/test-postgres.sh resume STATE  starts it again on the same data and port
#        scripts/test-postgres.sh remove STATE  stops it and deletes everything
set -euo pipefail

command=${1:-}
state=${2:-}
if [[ -z $command || -z $state ]]; then
  sed -n '2,10p' "$0" >&2
  exit 2
fi

bin=$(dirname "$(command -v initdb 2>/dev/null || ls -d /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1)")
if [[ ! -x $bin/initdb || ! -x $bin/pg_ctl ]]; then
  echo "PostgreSQL's initdb and pg_ctl are not installed (Debian package postgresql)" >&2
  exit 1
fi

as_owner=()
if [[ $(id -u) -eq 0 ]]; then as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
run() { (cd / && "${as_owner[@]}" "$@"); }

# The server outlives this script: it must not inherit the caller's descriptors (a lock that
# flock(1) holds for a test run would stay held by the server if the run were killed).
close_inherited() {
  local fd
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    if ((fd > 2)); then eval "exec $fd>&-" 2>/dev/null || true; fi
  done
}

field() { sed -n "${1}p" "$state"; }

server() {  # start|stop, on the folder and port of the state file
  local folder port
  folder=$(field 2)
  port=$(field 3)
  if [[ $1 == start ]]; then
    close_inherited
    run "$bin/pg_ctl" -D "$folder/data" -l "$folder/log" -w -t 20 -s \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $folder -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      start
  else
    run "$bin/pg_ctl" -D "$folder/data" -m fast -w -t 20 -s stop || true
  fi
}

case $command in
  start)
    if [[ -f $state ]]; then "$0" remove "$state"; fi
    folder=$(mktemp -d /tmp/zelvane-postgres.XXXXXX)
    chmod 755 "$folder"
    if [[ ${#as_owner[@]} -gt 0 ]]; then chown nobody:nogroup "$folder"; fi
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    url="postgresql://zelvane@127.0.0.1:$port/postgres"
    mkdir -p "$(dirname "$state")"
    printf '%s\n%s\n%s\n' "$url" "$folder" "$port" >"$state"
    run "$bin/initdb" -D "$folder/data" -U zelvane --auth=trust --no-locale -E UTF8 -N >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    server start || { cat "$folder/log" >&2; exit 1; }
    echo "$url"
    ;;
  stop) server stop ;;
  resume) server start ;;
  remove)
    if [[ -f $state ]]; then
      server stop
      folder=$(field 2)
      if [[ $folder == /tmp/zelvane-postgres.* ]]; then rm -rf "$folder"; fi
      rm -f "$state"
    fi
    ;;
  *)
    echo "Unknown command $command" >&2
    exit 2
    ;;
esac
