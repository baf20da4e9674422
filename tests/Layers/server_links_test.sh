#!/usr/bin/env bash
# The game server is a headless program: neither its loaded libraries nor its
# link line carry the client's window, GL or keyring libraries.
# Usage: server_links_test.sh <zelvane-server> <build folder>
set -euo pipefail
server=$1
build=$2
client_only='SDL|libX11|libGL|GLEW|libsecret|libvorbis|espeak'

loaded=$(ldd "$server" | awk '{print $1}')
if grep -Ei "$client_only" <<<"$loaded"; then
  echo "FAILED: the server loads client libraries (above)" >&2
  exit 1
fi

# The link line, where the build tool can print it: a static library linked
# but unused leaves no trace in ldd, yet still ties the server to the client.
if [[ -f $build/build.ninja ]]; then
  link=$(ninja -C "$build" -t commands "$(realpath --relative-to="$build" "$server")" | tail -n 1)
  if grep -Eo "[^ ]*($client_only|tovrel_(platform|net|gl|res|scene)\.a)[^ ]*" <<<"$link"; then
    echo "FAILED: the server's link line names client libraries (above)" >&2
    exit 1
  fi
fi
echo "The server links no client library."
