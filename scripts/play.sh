#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) with its media, and starts it.
# Extra arguments go to the game, e.g. scripts/play.sh --safe_mode
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVANE_TESTS=OFF
cmake --build build
exec build/bin/zelvane "$@"
