#!/usr/bin/env bash
# Runs the real game in a real window: start-up banners in order on standard
# output and in zelvane.log, input through the X server (a click, F11 full
# screen and back, Alt+F4), the in-game console (typing, Tab, history,
# bindings, screenshots), the message box and the boss key, SIGTERM, safe
# mode, the configuration file (beside the game or per user, good and bad
# lines), the media folder, and failing start-ups. Screenshots the game took
# are kept as PNG files in $ZELVANE_SHOTS when that is set, for looking at.
# Usage: zelvane_window_test.sh <path to the zelvane binary>
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_test_lib.sh"
trap window_session_end EXIT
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
# need one), so that no other test shares it.
window_session_start 140 170

# The game writes zelvane.log beside itself, so each run gets its own copy,
# with the generated media beside it (shared: the game only reads them).
media=$(cd "$(dirname "$binary")" && pwd)/media
icon=$(dirname "$media")/icon.bmp
install_game() {  # install_game <folder> [no-icon]
  mkdir -p "$1" && cp "$binary" "$1/zelvane" && ln -s "$media" "$1/media"
  if [[ "${2:-}" != no-icon ]]; then cp "$icon" "$1/icon.bmp"; fi
}
user_config=$XDG_CONFIG_HOME/Zelvane/config.cfg

# Lines of $1 that are the version, start-up banners or the final verdict, in order.
banners() {
  grep -oE -- 'Zelvane version .*|-{5,} [A-Za-z ]+ -{5,}' "$1" |
    sed -E 's/ -{5,}$//; s/^-{5,} //'
}

expected_banners() {  # expected_banners <log>: the audio banner appears only when audio started
  echo "Zelvane version 7.0 (c49bb934) Linux "
  echo "Initializing SDL"
  echo "Initializing video"
  grep -q 'INFO  .*Audio driver: ' "$1" && echo "Initializing the audio system"
  echo "Initializing resource manager"
  echo "Initializing the game systems"
  echo "Initialization complete"
}

same_banners() { diff <(banners "$1") <(expected_banners "$1") >&2; }
log_has() { grep -qF -- "$2" "$1" 2>/dev/null; }
window_size_is() { test "$(window_size "$1")" = "$2"; }
window_size() { xdotool getwindowgeometry "$1" | sed -nE 's/.*Geometry: ([0-9]+x[0-9]+).*/\1/p'; }
alive() { kill -0 "$game_pid" 2>/dev/null; }

# start_and_stop <folder> [flags...]: runs the game until its start-up ends,
# then stops it with SIGTERM; fails unless it started and exited with 0.
start_and_stop() {
  local folder=$1
  shift
  "$folder/zelvane" "$@" >"$folder/stdout.txt" 2>&1 &
  game_pid=$!
  wait_for 30 log_has "$folder/zelvane.log" "Initialization" || { kill "$game_pid" 2>/dev/null; wait "$game_pid"; game_pid=; return 1; }
  kill -TERM "$game_pid"
  wait "$game_pid"
  local code=$?
  game_pid=
  return $code
}

echo "--> normal start with a 1024x768 configuration, click, F11 twice, Alt+F4"
game=$work/normal
install_game "$game"
printf '"/Video/ScreenWidth" "1024"\n"/Video/ScreenHeight" "768"\n' >"$game/config.cfg"
"$game/zelvane" --verbose >"$game/stdout.txt" 2>"$game/stderr.txt" &
game_pid=$!
check "the window appears" wait_for 30 has_window
wid=$(window_id)
check "start-up ends" wait_for 30 log_has "$game/zelvane.log" "Initialization"
check "banners in order on standard output" same_banners "$game/stdout.txt"
check "banners in order in zelvane.log" same_banners "$game/zelvane.log"
check "log file and standard output agree" diff -q "$game/stdout.txt" "$game/zelvane.log"
check "the version is the first record" bash -c "head -n1 '$game/zelvane.log' | grep -qE 'INFO .*Zelvane version 7\.0 \(c49bb934\) Linux \$'"
check "the configuration beside the game was read" log_has "$game/zelvane.log" "/Video/ScreenWidth = 1024"
check "window is 1024x768 as configured" log_has "$game/zelvane.log" "Window size: 1024x768"
check "the X window is 1024x768" window_size_is "$wid" 1024x768
check "GL version logged" log_has "$game/zelvane.log" "OpenGL version: "
check "the generated icon is loaded" bash -c "! grep -q 'Failed to load the icon.' '$game/zelvane.log'"
check "media found beside the game" log_has "$game/zelvane.log" "Loading media from $game/media"

xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool mousemove --window "$wid" 512 384 click 1
check "a click in the middle reaches the scene at half the viewport" \
  wait_for 10 log_has "$game/zelvane.log" "Clicked at screen ratio 0.500, 0.500"
xdotool key F11
check "F11 fills the screen" wait_for 10 window_size_is "$wid" 1280x1024
xdotool mousemove 640 512 click 1
check "the viewport follows the new window size" \
  wait_for 10 log_has "$game/zelvane.log" "Clicked at screen ratio 0.500, 0.500"
xdotool mousemove 640 5 click 1  # on the black bar above the 1280x960 viewport
xdotool key F11
check "F11 again returns to the window" wait_for 10 window_size_is "$wid" 1024x768
check "the game kept running" alive
check "a click on the bar went nowhere" test "$(grep -c 'Clicked at screen ratio' "$game/zelvane.log")" -eq 2
xdotool key alt+F4
check "Alt+F4 ends the game" wait_for 20 bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid"
check "exit code 0 after a quit (was $?)" test $? -eq 0
game_pid=
check "no FATAL record" bash -c "! grep -q 'FATAL' '$game/zelvane.log'"

# ppm_pixel <file> <x> <y>: "r g b" of a pixel of a screenshot (x, y from the top left).
ppm_pixel() {
  python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, comment, size, depth, pixels = data.split(b'\n', 4)
width, height = map(int, size.split())
x, y = int(sys.argv[2]), int(sys.argv[3])
at = (y * width + x) * 3
print(pixels[at], pixels[at + 1], pixels[at + 2])
PY
}
# is_box_face <file> <x> <y>: the pixel is the pale face of the message box.
is_box_face() { read -r r g b < <(ppm_pixel "$@") && ((r > 180 && g > 170 && b > 150)); }
not_box_face() { ! is_box_face "$@"; }
is_console_edge() { read -r r g b < <(ppm_pixel "$@") && ((r > 150 && g > 90 && b < 90)); }
is_dark() { read -r r g b < <(ppm_pixel "$@") && ((r < 40 && g < 40 && b < 40)); }
has_file() { test -s "$1"; }
keep_shot() {  # keep_shot <ppm> <name>: for a person to look at
  [[ -n "${ZELVANE_SHOTS:-}" ]] || return 0
  ppm_to_png "$1" "$ZELVANE_SHOTS/$2.png"
}
# console_line <text>: types a line into the open console and runs it.
console_line() {
  xdotool type --delay 20 "$1"
  xdotool key Return
}
# oldest_line_is_grey <ppm> <viewport width> <viewport height>: scrolled back
# all the way, the row just above the marker line holds grey text and no yellow.
oldest_line_is_grey() {
  python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, comment, size, depth, pixels = data.split(b'\n', 4)
width, height = map(int, size.split())
vw, vh = int(sys.argv[2]), int(sys.argv[3])
scale = vh / 600
grey = yellow = 0
for y in range(int(183 * scale), int(197 * scale)):
    for x in range(int(6 * scale), int(220 * scale)):
        at = (y * width + x) * 3
        r, g, b = pixels[at], pixels[at + 1], pixels[at + 2]
        grey += r > 140 and g > 140 and b > 140
        yellow += r > 140 and g > 140 and b < 70
sys.exit(0 if grey > 10 and yellow == 0 else 1)
PY
}
window_titled() { xdotool search --name "$1" >/dev/null 2>&1; }

# The console, the message box and the boss key at a window size of $1 by $2.
console_and_boxes() {
  local width=$1 height=$2
  # The 4:3 viewport the screenshots hold.
  local vw=$width vh=$height
  if ((width * 3 > height * 4)); then vw=$((height * 4 / 3)); else vh=$((width * 3 / 4)); fi
  echo "--> the console, the message box and the boss key at ${width}x${height}"
  game=$work/console$width
  install_game "$game"
  # Past the first ten runs: the main menu, whose corners are black, comes first.
  printf '"/Video/ScreenWidth" "%s"\n"/Video/ScreenHeight" "%s"\n"/Game/RunCount" "20"\n' "$width" "$height" \
    >"$game/config.cfg"
  "$game/zelvane" >"$game/stdout.txt" 2>&1 &
  game_pid=$!
  check "start-up completes at ${width}x${height}" wait_for 30 log_has "$game/zelvane.log" "Initialization complete"
  check "no incomplete start-up" bash -c "! grep -q 'Initialization incomplete' '$game/zelvane.log'"
  wait_for 30 has_window
  wid=$(window_id)
  xdotool windowactivate --sync "$wid" 2>/dev/null
  xdotool windowfocus --sync "$wid" 2>/dev/null
  sleep 0.5

  xdotool key grave
  sleep 0.5
  console_line "ScreenShot typed"
  check "a typed command runs (its screenshot exists)" wait_for 10 has_file "$game/typed.ppm"
  check "the back quote opened the console without typing one" bash -c "! test -e '$game/\`ScreenShot typed.ppm'"
  check "the open console's edge shows" is_console_edge "$game/typed.ppm" $((vw / 2)) $((vh * 239 / 600))
  keep_shot "$game/typed.ppm" "console-$width"
  xdotool type --delay 20 "ScreenSh"
  xdotool key Tab
  console_line "tabbed"
  check "Tab completes the command's name" wait_for 10 has_file "$game/tabbed.ppm"
  rm -f "$game/tabbed.ppm"
  xdotool key Up Return
  check "Up recalls the last line" wait_for 10 has_file "$game/tabbed.ppm"
  console_line "Bind F2 \"ScreenShot bound\""
  console_line "Value abc"
  console_line "Video/ScreenWidth wide"
  sleep 0.5
  check "a bad value does not end the game" alive
  xdotool key grave
  sleep 1
  xdotool key F2
  check "the console closes: keys reach the scene's binding again" wait_for 10 has_file "$game/bound.ppm"
  check "the closed console is gone from the picture" is_dark "$game/bound.ppm" 20 20

  xdotool key Escape
  check "Escape shows the boss notice" wait_for 10 log_has "$game/zelvane.log" "*** You have pressed the BOSS key."
  xdotool key grave
  sleep 0.5
  console_line "ScreenShot box"
  wait_for 10 has_file "$game/box.ppm"
  keep_shot "$game/box.ppm" "message-box-$width"
  check "the box holds the notice" is_box_face "$game/box.ppm" $((vw / 4)) $((vh * 60 / 100))
  xdotool key grave
  sleep 0.5
  rm -f "$game/bound.ppm"
  xdotool key F2  # the box takes the input: the binding does not fire
  sleep 1
  check "a shown box keeps keys from the scene" test ! -e "$game/bound.ppm"
  xdotool key Return
  sleep 1
  xdotool key F2
  check "Enter closes the box (keys reach the scene again)" wait_for 10 has_file "$game/bound.ppm"
  check "the closed box is gone from the picture (the screen behind shows again)" not_box_face "$game/bound.ppm" $((vw / 4)) $((vh * 60 / 100))

  xdotool key Escape
  sleep 0.5
  xdotool key Escape
  check "a second Escape renames the window" wait_for 10 window_titled "Not Responding"
  check "... and minimises it" wait_for 10 bash -c "xprop -id $wid WM_STATE | grep -q Iconic"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowmap "$wid"
  sleep 0.5
  xdotool key --window "$wid" Escape
  check "Escape after restoring gives the title back" wait_for 10 window_titled '^Zelvane$'
  rm -f "$game/bound.ppm"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key F2
  check "the game resumes after the boss key" wait_for 10 has_file "$game/bound.ppm"

  if [[ $width == 800 ]]; then  # once is enough: typing 100 lines takes a while
    echo "    (the 101st console line)"
    xdotool key grave
    sleep 0.5
    console_line "Clear"
    console_line "Video/Gamma"  # two lines: the yellow echo, then the grey value
    xdotool type --delay 8 "$(printf 'Bind a b\n%.0s' $(seq 98))"
    xdotool key Return
    xdotool keydown Prior
    sleep 6
    xdotool keyup Prior
    console_line "ScreenShot scrolled"  # its echo is the 101st line
    wait_for 10 has_file "$game/scrolled.ppm"
    keep_shot "$game/scrolled.ppm" "console-scrolled-$width"
    check "the 101st line evicted the first (the oldest shown is the grey value, not its echo)" \
      oldest_line_is_grey "$game/scrolled.ppm" "$vw" "$vh"
    xdotool key End grave
    sleep 0.5
  fi
  xdotool key grave
  sleep 0.3
  console_line "Quit"
  check "Quit ends the game" wait_for 20 bash -c "! kill -0 $game_pid 2>/dev/null"
  wait "$game_pid"
  check "exit code 0 after Quit (was $?)" test $? -eq 0
  game_pid=
  check "no ERROR or FATAL record" bash -c "! grep -qE ' (ERROR|FATAL) ' '$game/zelvane.log'"
}
console_and_boxes 800 600
console_and_boxes 1280 1024

echo "--> safe mode, ended by SIGTERM"
game=$work/safe
install_game "$game" no-icon
printf '"/Video/FullScreen" "true"\n"/Video/ScreenWidth" "1920"\n"/Video/ScreenHeight" "1080"\n' >"$game/config.cfg"
"$game/zelvane" --safe_mode >"$game/stdout.txt" 2>&1 &
game_pid=$!
check "safe mode starts" wait_for 30 log_has "$game/zelvane.log" "Initialization"
check "safe mode opens 640 by 480" log_has "$game/zelvane.log" "Window size: 640x480"
check "safe mode is windowed" log_has "$game/zelvane.log" "Initializing SDL video with (34) flags."
check "safe mode reads no configuration" bash -c "! grep -q 'ScreenWidth' '$game/zelvane.log'"
check "safe mode has no audio" grep -qE 'WARN .*Audio was not initialized' "$game/zelvane.log"
check "safe mode banners in order" same_banners "$game/zelvane.log"
check "a missing icon is only a warning" grep -qE 'WARN .*Failed to load the icon\.' "$game/zelvane.log"
kill -TERM "$game_pid"
wait "$game_pid"
check "exit code 0 after SIGTERM (was $?)" test $? -eq 0
game_pid=

echo "--> the configuration beside the game wins over the per-user one"
mkdir -p "$(dirname "$user_config")"
printf '"/Video/ScreenWidth" "720"\n"/Video/ScreenHeight" "540"\n' >"$user_config"
game=$work/beside
install_game "$game"
printf '"/Video/ScreenWidth" "960"\n"/Video/ScreenHeight" "720"\n' >"$game/config.cfg"
check "the game beside its configuration runs" start_and_stop "$game"
check "the one beside the game is used" log_has "$game/zelvane.log" "Window size: 960x720"
game=$work/peruser
install_game "$game"
check "the game without a configuration beside it runs" start_and_stop "$game"
check "the per-user one is used without one beside the game" log_has "$game/zelvane.log" "Window size: 720x540"
rm -f "$user_config"
game=$work/first
install_game "$game"
check "a first start without any configuration runs" start_and_stop "$game"
check "a first start warns and keeps the defaults" \
  grep -qE "WARN .*Failed loading the configuration: .*$user_config" "$game/zelvane.log"
check "a first start opens 800 by 600" log_has "$game/zelvane.log" "Window size: 800x600"

echo "--> bad lines in the configuration"
game=$work/badlines
install_game "$game"
printf 'Frobnicate 1\n"/Video/ScreenWidth" "wide"\n"/Video/ScreenHeight" "700"\n' \
  >"$game/config.cfg"
check "start-up goes on after bad lines" start_and_stop "$game"
check "an unknown command is reported" log_has "$game/zelvane.log" "Frobnicate: Command not found."
check "a bad value is reported and its line skipped" \
  grep -qE "ERROR .*Line 2 of '.*config.cfg': the value is not a number; the line is skipped." "$game/zelvane.log"
check "the lines after the bad value apply" log_has "$game/zelvane.log" "Window size: 800x700"
check "start-up completed the remaining stages" same_banners "$game/zelvane.log"

echo "--> media missing or broken: start-up fails"
game=$work/nomedia
install_game "$game"
rm "$game/media"
"$game/zelvane" >"$game/stdout.txt" 2>&1
check "exit code 1 without media (was $?)" test $? -eq 1
check "no media: FATAL reason" \
  grep -qE "FATAL .*Failed to initialize the application: Failed to load media resources: .*$game/media/locale.json" \
  "$game/zelvane.log"
game=$work/badlanguage
install_game "$game"
rm "$game/media" && mkdir "$game/media" && cp "$media/locale.json" "$game/media/"
printf '{ "Human": ' >"$game/media/locale.zz.json"
printf '"/Language" "zz"\n' >"$game/config.cfg"
"$game/zelvane" >"$game/stdout.txt" 2>&1
check "exit code 1 with a broken language (was $?)" test $? -eq 1
check "broken language: FATAL reason" \
  grep -qE 'FATAL .*Failed to initialize the application: Failed to load media resources: .+' "$game/zelvane.log"
check "broken language: no game systems" bash -c "! grep -q 'Initializing the game systems' '$game/zelvane.log'"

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
