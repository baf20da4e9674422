#!/usr/bin/env bash
# Makes the test certificates afresh in folder $1 and marks the folder
# complete, so that readers never take a half-made one.
set -euo pipefail
rm -rf "$1"
mkdir -p "$1"
bash "$(dirname "$0")/make_certs.sh" "$1"
touch "$1/complete"
