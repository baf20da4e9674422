#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test:
#   1. Release build (gcc): unit and window tests under Xvfb with Mesa's software renderer;
#      then its Debian package: lintian, dpkg -i, the installed game to its main menu, dpkg -r;
#   2. Windows build (MinGW-w64, libraries from Debian's sources in a prefix cached under
#      ~/.cache/zelvane-win64): its unit and platform tests, the zip's imports and the game
#      itself under Wine;
#   3. sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer): the same tests
#      as 1, then a short run of every fuzz target;
#   4. ThreadSanitizer build (clang) of the threaded suites only (computer player, players,
#      logging, the server cluster's bus; CTest label "threaded"), without the single-threaded
#      search suites.
# Environment: FUZZ_SECONDS (default 20) per fuzz target; SKIP_SANITIZE=1 skips steps 3 and 4;
# SKIP_WINDOWS=1 skips step 2.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh --test

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zelvane-ccache}
# Paths below the checkout are hashed relative to it, so every clone shares the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# The sanitizer build carries debug information; without this its working directory is hashed
# and a fresh clone misses every object.
export CCACHE_NOHASHDIR=1
export LIBGL_ALWAYS_SOFTWARE=1
export CTEST_OUTPUT_ON_FAILURE=1

# One virtual display for every window test of this run.
start_display() {
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then return; fi
  local n
  for n in $(seq 90 120); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/tmp/zelvane-xvfb-$n.log 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return; sleep 0.1; done
  echo "Xvfb did not start" >&2
  exit 1
}
start_display

echo "==> Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVANE_TESTS=ON -DZELVANE_BENCH=ON
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --timeout 600 -LE heavy)

echo "==> Debian package: built, linted, installed, played, removed"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
rm -f build/zelvane_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/zelvane_*.deb)
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
"${sudo_cmd[@]}" dpkg -i "$deb"
installed_files=$(dpkg -L zelvane | while read -r f; do if [[ -f $f ]]; then echo "$f"; fi; done)
bash tests/App/installed_game_test.sh --installed /usr
"${sudo_cmd[@]}" dpkg -r zelvane
left=$(for f in $installed_files /usr/share/zelvane; do if [[ -e $f ]]; then echo "$f"; fi; done)
if [[ -n $left ]]; then
  echo "FAILED: dpkg -r left files behind:" >&2
  echo "$left" >&2
  exit 1
fi

if [[ "${SKIP_WINDOWS:-0}" != 1 ]]; then
  echo "==> Windows build (MinGW-w64) and its tests under Wine"
  # The first run on a machine builds the libraries' prefix (see the README); later runs reuse it.
  win64_prefix=$(ZELVANE_WIN64_JOBS=$jobs scripts/build-win-deps.sh | tail -n1)
  cmake -S . -B build-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DZELVANE_WIN64_PREFIX="$win64_prefix" -DZELVANE_HOST_BIN_DIR="$root/build/bin" -DZELVANE_TESTS=ON
  cmake --build build-win64 -j "$jobs"
  export WINEPREFIX=$root/build-win64/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [[ -f $WINEPREFIX/system.reg ]] || DISPLAY= wineboot -i >/dev/null 2>&1
  (cd build-win64 && ctest -j "$jobs" --timeout 900 -LE heavy)
  wineserver -k || true
  unset WINEPREFIX
fi

if [[ "${SKIP_SANITIZE:-0}" != 1 ]]; then
  echo "==> Sanitizer build (ASan + UBSan) with fuzz targets"
  CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVANE_TESTS=ON -DZELVANE_SANITIZE=ON -DZELVANE_FUZZ=ON
  cmake --build build-san -j "$jobs"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export LSAN_OPTIONS=suppressions=$root/.ci/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # A test that fails runs once more: LeakSanitizer's tracer can crash at exit while Mesa's
  # threads end, after the test itself has passed. A real fault fails twice.
  # MenuSpotLightsDoNotPileUpOverVisits passes there, but the leak tracer crashes at its exit
  # every time (signal 11 in the tracer); it runs in the Release stage.
  (cd build-san && ctest -j "$jobs" --timeout 900 -LE heavy --repeat until-pass:2 \
    -E '^Screens\.MenuSpotLightsDoNotPileUpOverVisits$')

  echo "==> Fuzz smoke runs"
  seconds=${FUZZ_SECONDS:-20}
  shopt -s nullglob
  for fuzzer in build-san/fuzz/*; do
    [[ -x "$fuzzer" && -f "$fuzzer" ]] || continue
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    if [[ -d fuzz/corpus/$name ]]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
    echo "--> $name (${seconds}s)"
    log=$(mktemp)
    if ! (cd "$corpus" && "$root/$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
          -artifact_prefix="$root/build-san/fuzz/$name-" . >"$log" 2>&1); then
      tail -n 80 "$log"
      echo "FAILED: $name (the input is kept in build-san/fuzz/)" >&2
      exit 1
    fi
    tail -n 1 "$log"
    rm -rf "$corpus" "$log"
  done

  echo "==> ThreadSanitizer build of the threaded suites"
  CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVANE_TESTS=ON -DZELVANE_TSAN=ON
  cmake --build build-tsan -j "$jobs" --target ai_tests players_tests log_test resolver_test server_cluster_test
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  (cd build-tsan && ctest -j "$jobs" --timeout 600 -L threaded -E '^(AiChoice|AiSearch|OpeningBook|ShippedBook)\.')
fi
echo "All tests passed."
