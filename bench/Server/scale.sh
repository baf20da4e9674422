#!/bin/sh
# The server's figures at scale, from a Release build with ZELVANE_BENCH=ON:
#   BM_ServerScale/10000: 10,000 players arriving at 200 a second, 5,000
#     games, 2 s think time, 60 s of play once everyone is in;
#   BM_ServerWatchAndMatch/1000: 1,000 clients, of which 100 watch games and
#     200 play one round at a time through the quick-match queue.
# Each run is repeated (REPEAT, 2 by default); the machine's load is printed
# before and after each, since the figures are only as good as the machine
# was quiet.
# Usage: bench/Server/scale.sh [BUILD_DIR] [BENCHMARK_FILTER]
set -eu
build=${1:-build}
filter=${2:-'BM_ServerScale/10000/|BM_ServerWatchAndMatch/1000/'}
repeat=${REPEAT:-2}

# The tool holds one descriptor per client (the server raises its own limit).
hard=$(ulimit -Hn)
[ "$hard" = unlimited ] && hard=1048576
ulimit -n "$hard"
if [ "$hard" -lt 10100 ]; then
  echo "The open files limit is $hard; 10,000 clients need over 10,100 (raise the hard limit)." >&2
  exit 1
fi

run=1
while [ "$run" -le "$repeat" ]; do
  echo "run $run, before: $(uptime)"
  "$build/bench/server_load_bench" --benchmark_filter="$filter" 2>&1 | grep -v '^20[0-9-]* [0-9:.]* WARN'
  echo "run $run, after: $(uptime)"
  run=$((run + 1))
done
