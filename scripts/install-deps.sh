#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/install-deps.sh [--test] [--windows]
#   --windows: the MinGW-w64 cross compilers, Wine and the Debian source entries that
#   scripts/build-win-deps.sh needs.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config ccache
  libsdl2-dev libsdl2-mixer-dev libglew-dev libgl-dev libssl-dev libstb-dev
  nlohmann-json3-dev libfmt-dev libspdlog-dev libabsl-dev libglm-dev
  fonts-dejavu-core libgl1-mesa-dri espeak-ng libvorbis-dev
  libboost-dev libboost-program-options-dev libsqlite3-dev libpq-dev libhiredis-dev libsodium-dev libsecret-1-dev libspeechd-dev)
windows=0
for arg in "$@"; do
  case $arg in
    --test) test=1 ;;
    --windows) windows=1 ;;
    *) echo "unknown option $arg" >&2; exit 2 ;;
  esac
done
if ((${test:-0})); then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth x11-utils xdotool openbox openssl python3 python3-websockets
    desktop-file-utils appstream lintian dpkg-dev file
    dbus gnome-keyring iproute2 util-linux postgresql redis-server)
fi
if ((windows)); then
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev wine wine64 dpkg-dev perl make zip unzip)
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
updated=0
# The Windows libraries are built from Debian's source packages: apt needs their index.
if ((windows)) && ! apt-get source --print-uris -qq libogg >/dev/null 2>&1; then
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -n 's/^Types: deb$/Types: deb-src/; /^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources \
      | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/zelvane-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/zelvane-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
((updated)) || "${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
