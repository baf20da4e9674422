#!/usr/bin/env bash
# A headless program links none of the libraries it must stay clear of:
# neither its loaded libraries nor its link line name them.
# Usage: links_test.sh <program> <build folder> <system libraries> <project libraries>
#   the last two are extended regular expressions, e.g. 'SDL|libGL' and 'tovrel_gl'.
set -euo pipefail
program=$1
build=$2
system=$3
project=$4

loaded=$(ldd "$program" | awk '{print $1}')
if grep -Ei "$system" <<<"$loaded"; then
  echo "FAILED: $(basename "$program") loads libraries it must not (above)" >&2
  exit 1
fi

# The link line, where the build tool can print it: a static library linked
# but unused leaves no trace in ldd, yet still ties the program to it.
if [[ -f $build/build.ninja ]]; then
  link=$(ninja -C "$build" -t commands "$(realpath --relative-to="$build" "$program")" | tail -n 1)
  if grep -Eo "[^ ]*($system|($project)\.a)[^ ]*" <<<"$link"; then
    echo "FAILED: the link line of $(basename "$program") names libraries it must not (above)" >&2
    exit 1
  fi
fi
echo "$(basename "$program") links none of them."
