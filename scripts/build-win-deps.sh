#!/usr/bin/env bash
# Builds the Windows game's libraries for x86_64-w64-mingw32 (static, Release) from the
# Debian source packages this release ships, into a prefix cached on this machine:
#   ${ZELVANE_WIN64_CACHE:-~/.cache/zelvane-win64}/<key>
# <key> hashes the exact source versions, this script and the toolchain file, so a new
# Debian revision or a changed recipe builds a fresh prefix and an unchanged one costs
# nothing. Each package leaves a stamp once installed: a run that was cut off resumes
# with the first package without one. Sources are downloaded under the cache too.
# The header-only libraries are linked in from the host's Debian packages.
# Usage: scripts/build-win-deps.sh [--key]
#   prints the prefix on its last line (--key: only the prefix, building nothing).
# Environment: ZELVANE_WIN64_JOBS (default 2). Builds run under nice -n 19.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-w64.cmake
triple=x86_64-w64-mingw32
jobs=${ZELVANE_WIN64_JOBS:-2}
cache=${ZELVANE_WIN64_CACHE:-$HOME/.cache/zelvane-win64}

# Build order matters: each package finds the ones before it in the prefix.
packages=(libogg libvorbis libsdl2 libsdl2-mixer glew fmtlib spdlog googletest openssl abseil)

"$root/scripts/install-deps.sh" --windows >&2

# The source versions apt knows for a package, newest first.
source_versions() {
  local left=() rest best v
  mapfile -t left < <(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
  while ((${#left[@]})); do
    best=${left[0]}
    rest=()
    for v in "${left[@]:1}"; do
      if dpkg --compare-versions "$v" gt "$best"; then
        rest+=("$best")
        best=$v
      else
        rest+=("$v")
      fi
    done
    echo "$best"
    left=("${rest[@]}")
  done
}

# Unpacks the newest source version of `pkg` that the mirror serves (an index
# can name a version before the mirror has its files) into
# $cache/src/<pkg>_<version>/tree once; prints that folder's name.
fetch() {
  local pkg=$1 version dir
  while read -r version; do
    [[ -n $version ]] || continue
    dir=$cache/src/${pkg}_${version}
    if [[ ! -f $dir/.fetched ]]; then
      rm -rf "$dir"
      mkdir -p "$dir"
      if ! (cd "$dir" && apt-get source -qq --download-only "$pkg=$version" >&2 &&
        dpkg-source --no-check -x ./*.dsc tree >&2); then
        echo "    $pkg $version cannot be fetched; trying an older version" >&2
        rm -rf "$dir"
        continue
      fi
      touch "$dir/.fetched"
    fi
    basename "$dir"
    return 0
  done < <(source_versions "$pkg")
  echo "no source of $pkg can be fetched (is a deb-src entry present?)" >&2
  return 1
}

mkdir -p "$cache/src"
trees=()
for p in "${packages[@]}"; do
  tree=$(fetch "$p") || exit 1
  trees+=("$tree")
done
key=$( (printf '%s\n' "${trees[@]}"; cat "$0" "$toolchain") | sha256sum | cut -c1-16)
prefix=$cache/$key
if [[ "${1:-}" == "--key" ]]; then
  echo "$prefix"
  exit 0
fi
if [[ -f $prefix/.stamps/complete ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$prefix/.stamps" "$cache/build/$key"
exec 9>"$prefix/.lock"
flock 9 # one builder per prefix
log_dir=$cache/build/$key
export ZELVANE_WIN64_PREFIX=$prefix

cmake_package() {
  local src=$1 build=$2
  shift 2
  nice -n 19 cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DZELVANE_WIN64_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  nice -n 19 cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

build_one() {
  local pkg=$1 src=$2 build=$cache/build/$key/$1
  case $pkg in
    libogg) cmake_package "$src" "$build" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF ;;
    libvorbis) cmake_package "$src" "$build" -DBUILD_TESTING=OFF ;;
    libsdl2) cmake_package "$src" "$build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    libsdl2-mixer)
      cmake_package "$src" "$build" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF \
        -DSDL2MIXER_VORBIS=VORBISFILE ;;
    glew) cmake_package "$src/build/cmake" "$build" -DBUILD_UTILS=OFF ;;
    fmtlib) cmake_package "$src" "$build" -DFMT_TEST=OFF -DFMT_DOC=OFF ;;
    spdlog)
      cmake_package "$src" "$build" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF \
        -DSPDLOG_BUILD_TESTS=OFF -DSPDLOG_BUILD_BENCH=OFF ;;
    googletest) cmake_package "$src" "$build" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON ;;
    openssl)
      rm -rf "$build"
      cp -a "$src" "$build"
      (cd "$build" &&
        nice -n 19 ./Configure mingw64 --cross-compile-prefix=$triple- --prefix="$prefix" --libdir=lib \
          no-shared no-tests no-module no-legacy >&2 &&
        nice -n 19 make -j "$jobs" build_libs >&2 && make install_dev >&2) ;;
    abseil)
      cmake_package "$src" "$build" -DCMAKE_CXX_STANDARD=20 -DABSL_PROPAGATE_CXX_STD=ON \
        -DBUILD_TESTING=OFF -DABSL_BUILD_TESTING=OFF ;;
    *) echo "no recipe for $pkg" >&2; exit 1 ;;
  esac
}

# The header-only libraries: the host's Debian headers and CMake package files, whose
# relative paths then point into the prefix.
link_headers() {
  local h
  for h in nlohmann glm stb boost; do
    ln -sfn "/usr/include/$h" "$prefix/include/$h"
  done
  mkdir -p "$prefix/share/cmake"
  for h in nlohmann_json glm; do
    rm -rf "$prefix/share/cmake/$h"
    cp -r "/usr/share/cmake/$h" "$prefix/share/cmake/$h"
  done
}

for i in "${!packages[@]}"; do
  pkg=${packages[$i]}
  stamp=$prefix/.stamps/$pkg
  [[ -f $stamp ]] && continue
  start=$SECONDS
  echo "--> $pkg (${trees[$i]})" >&2
  src=$cache/src/${trees[$i]}/tree
  # The builds must not hold the lock: a build left running by a stopped run would block the next.
  if ! build_one "$pkg" "$src" >"$log_dir/$pkg.log" 2>&1 9>&-; then
    tail -n 40 "$log_dir/$pkg.log" >&2
    echo "FAILED: $pkg (log: $log_dir/$pkg.log)" >&2
    exit 1
  fi
  echo "$((SECONDS - start)) s" >"$stamp"
  echo "    $pkg done in $((SECONDS - start)) s" >&2
done
mkdir -p "$prefix/include" "$prefix/share/zelvane-licences"
link_headers
# Each library's Debian copyright file, for the licence file of the Windows zip.
for i in "${!packages[@]}"; do
  cp "$cache/src/${trees[$i]}/tree/debian/copyright" "$prefix/share/zelvane-licences/${packages[$i]}.txt"
done
touch "$prefix/.stamps/complete"
echo "$prefix"
