#!/usr/bin/env bash
# Runs the real game in a real window: start-up banners in order on standard
# output and in zelvane.log, input through the X server (a click, F11 full
# screen and back, Alt+F4), SIGTERM, safe mode, and a failing start-up.
# Usage: zelvane_window_test.sh <path to the zelvane binary>
set -uo pipefail
binary=$1
work=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
passes=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}

# A display of our own with a window manager (full screen and window titles
# need one), so that no other test shares it. The manager's key bindings are
# off: the game must see Alt+F4 itself.
for n in $(seq 140 170); do [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]] && break; done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$n
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
printf '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard><mouse></mouse></openbox_config>\n' \
  >"$work/openbox.xml"
openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
wm_pid=$!
export LIBGL_ALWAYS_SOFTWARE=1 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

# The game writes zelvane.log beside itself, so each run gets its own copy.
install_game() {  # install_game <folder>
  mkdir -p "$1" && cp "$binary" "$1/zelvane"
}

# wait_for <seconds> <command...>: polls until the command succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.1
  done
}

# Lines of $1 that are start-up banners or the final verdict, in order.
banners() {
  grep -oE -- '-{5,} [A-Za-z ]+ -{5,}|Initialization incomplete.*' "$1" | sed -E 's/ -{5,}$//; s/^-{5,} //'
}

expected_banners() {  # expected_banners <log>: the audio banner appears only when audio started
  echo "Initializing SDL"
  echo "Initializing video"
  grep -q 'INFO  .*Audio driver: ' "$1" && echo "Initializing the audio system"
  echo "Initializing resource manager"
  echo "Initializing the game systems"
  if grep -q 'Initialization incomplete' "$1"; then
    echo "Initialization incomplete: running without the parts named above"
  else
    echo "Initialization complete"
  fi
}

same_banners() { diff <(banners "$1") <(expected_banners "$1") >&2; }
log_has() { grep -qF -- "$2" "$1" 2>/dev/null; }
has_window() { test -n "$(window_id)"; }
window_size_is() { test "$(window_size "$1")" = "$2"; }
window_id() { xdotool search --name '^Zelvane$' 2>/dev/null | head -n1; }
window_size() { xdotool getwindowgeometry "$1" | sed -nE 's/.*Geometry: ([0-9]+x[0-9]+).*/\1/p'; }
alive() { kill -0 "$game_pid" 2>/dev/null; }

echo "--> normal start, click, F11 twice, Alt+F4"
game=$work/normal
install_game "$game"
"$game/zelvane" --verbose >"$game/stdout.txt" 2>"$game/stderr.txt" &
game_pid=$!
check "the window appears" wait_for 30 has_window
wid=$(window_id)
check "start-up ends" wait_for 30 log_has "$game/zelvane.log" "Initialization"
check "banners in order on standard output" same_banners "$game/stdout.txt"
check "banners in order in zelvane.log" same_banners "$game/zelvane.log"
check "log file and standard output agree" diff -q "$game/stdout.txt" "$game/zelvane.log"
check "window is 800x600" log_has "$game/zelvane.log" "Window size: 800x600"
check "GL version logged" log_has "$game/zelvane.log" "OpenGL version: "
check "missing icon is only a warning" log_has "$game/zelvane.log" "WARN  "

xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool mousemove --window "$wid" 400 300 click 1
check "a click in the middle reaches the scene at half the viewport" \
  wait_for 10 log_has "$game/zelvane.log" "Clicked at screen ratio 0.500, 0.500"
xdotool key F11
check "F11 fills the screen" wait_for 10 window_size_is "$wid" 1280x1024
xdotool mousemove 640 512 click 1
check "the viewport follows the new window size" \
  wait_for 10 log_has "$game/zelvane.log" "Clicked at screen ratio 0.500, 0.500"
xdotool mousemove 640 5 click 1  # on the black bar above the 1280x960 viewport
xdotool key F11
check "F11 again returns to the window" wait_for 10 window_size_is "$wid" 800x600
check "the game kept running" alive
check "a click on the bar went nowhere" test "$(grep -c 'Clicked at screen ratio' "$game/zelvane.log")" -eq 2
xdotool key alt+F4
check "Alt+F4 ends the game" wait_for 20 bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid"
check "exit code 0 after a quit (was $?)" test $? -eq 0
game_pid=
check "no FATAL record" bash -c "! grep -q 'FATAL' '$game/zelvane.log'"

echo "--> safe mode, ended by SIGTERM"
game=$work/safe
install_game "$game"
printf '"/Video/FullScreen" "true"\n"/Video/ScreenWidth" "1920"\n"/Video/ScreenHeight" "1080"\n' >"$game/config.cfg"
"$game/zelvane" --safe_mode >"$game/stdout.txt" 2>&1 &
game_pid=$!
check "safe mode starts" wait_for 30 log_has "$game/zelvane.log" "Initialization"
check "safe mode opens 640 by 480" log_has "$game/zelvane.log" "Window size: 640x480"
check "safe mode is windowed" log_has "$game/zelvane.log" "Initializing SDL video with (34) flags."
check "safe mode has no audio" grep -qE 'WARN .*Audio was not initialized' "$game/zelvane.log"
check "safe mode banners in order" same_banners "$game/zelvane.log"
kill -TERM "$game_pid"
wait "$game_pid"
check "exit code 0 after SIGTERM (was $?)" test $? -eq 0
game_pid=

echo "--> no display: start-up fails"
game=$work/nodisplay
install_game "$game"
DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 "$game/zelvane" >"$game/stdout.txt" 2>&1
check "exit code 1 after a failed start-up (was $?)" test $? -eq 1
for file in "$game/stdout.txt" "$game/zelvane.log"; do
  check "$file: FATAL reason" grep -qE 'FATAL .*Failed to initialize the application: SDL initialization failed: .+' "$file"
  check "$file: FATAL stack trace line" grep -qE 'FATAL .*Stack trace not available\.$' "$file"
  check "$file: no video banner" bash -c "! grep -q 'Initializing video' '$file'"
done

echo "$passes passed, $failures failed"
((failures == 0))
