#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/install-deps.sh [--test]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config ccache
  libsdl2-dev libsdl2-mixer-dev libglew-dev libgl-dev libssl-dev libstb-dev
  nlohmann-json3-dev libfmt-dev libspdlog-dev libabsl-dev libglm-dev
  fonts-dejavu-core libgl1-mesa-dri espeak-ng libvorbis-dev
  libboost-dev libboost-program-options-dev libsqlite3-dev libpq-dev libsodium-dev libsecret-1-dev libspeechd-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth x11-utils xdotool openbox openssl python3 python3-websockets
    desktop-file-utils appstream lintian dpkg-dev file
    dbus gnome-keyring iproute2 util-linux postgresql)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
