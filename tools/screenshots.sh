#!/usr/bin/env bash
# Takes screenshots of every local screen from the real program under a
# virtual display, driven with xdotool: the splash, the main, local, rules and
# options menus, games in progress on both grids, a won game with shaped
# counters in safe colours, the in-game console and the credits. (The loading picture shows for only half a second, while the
# game's keys wait, so it has no screenshot.) Saves them as PNG files in <folder>; with --gallery it also
# refreshes the small pictures of docs/gallery shown in README.md.
# With ZELVANE_LANGUAGE set (de, es, fr, it, nl) the game runs in that language.
# Usage: tools/screenshots.sh <path to the zelvane binary> <folder> [--gallery]
set -uo pipefail
binary=$1
out=$2
gallery=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/App/window_test_lib.sh"
# The game's log is kept beside the pictures, to see why one is missing.
trap 'cp "$work/game/zelvane.log" "$out/" 2>/dev/null; window_session_end' EXIT
window_session_start 200 230

media=$(cd "$(dirname "$binary")" && pwd)/media
game=$work/game
mkdir -p "$game" "$out" && cp "$binary" "$game/zelvane" && ln -s "$media" "$game/media"
log=$game/zelvane.log
log_has() { grep -qF -- "$1" "$log" 2>/dev/null; }
entered() {  # entered <state>: waits until the game has entered it once more
  local before=$(grep -cF "Entered $1 state." "$log")
  wait_for 20 bash -c "test \$(grep -cF 'Entered $1 state.' '$log') -gt $before"
}
shot_count() { ls "$game"/ScreenShot*.ppm 2>/dev/null | wc -l; }
shot() {  # shot <name>: a screenshot by the game, saved as <folder>/<name>.png
  local before
  before=$(shot_count)
  key F9
  if ! wait_for 20 bash -c "test \$(ls '$game'/ScreenShot*.ppm 2>/dev/null | wc -l) -gt $before"; then
    echo "no screenshot for $1" >&2
    missing=$((missing + 1))
    return 1
  fi
  sleep 0.5
  cp "$(ls -t "$game"/ScreenShot*.ppm | head -n1)" "$work/$1.ppm"
  ppm_to_png "$work/$1.ppm" "$out/$1.png"
  echo "saved $out/$1.png"
}
bind_screenshot_key() {  # F9 takes a screenshot: bound through the console, tried until it works
  local attempt
  for attempt in 1 2 3; do
    console 'Bind F9 "ScreenShot"'
    sleep 1
    local before
    before=$(shot_count)
    key F9
    wait_for 10 bash -c "test \$(ls '$game'/ScreenShot*.ppm 2>/dev/null | wc -l) -gt $before" && return 0
  done
  echo "F9 could not be bound to ScreenShot" >&2
  return 1
}
missing=0

# Two people, the flat grid, the first run (so the splash comes first).
printf '"/Game/RunCount" "0"\n"/Game/Local/Player1Type" "0"\n"/Game/Local/Player2Type" "0"\n"/Grid/Render3D" "false"\n' \
  >"$game/config.cfg"
if [[ -n "${ZELVANE_LANGUAGE:-}" ]]; then printf '"/Language" "%s"\n' "$ZELVANE_LANGUAGE" >>"$game/config.cfg"; fi
(cd "$game" && exec ./zelvane >"$game/stdout.txt" 2>&1) &
game_pid=$!
wait_for 30 has_window
wait_for 30 log_has "Initialization complete"
xdotool windowfocus --sync "$(window_id)" 2>/dev/null || true
xdotool mousemove --window "$(window_id)" 790 590  # out of the way
# The splash is at its brightest from 5.8 s to 6.7 s after it starts; the
# console opened over it does not skip it.
wait_for 10 log_has "Entered SplashScreen state."
start=$SECONDS
bind_screenshot_key || exit 1
wait=$((6 - (SECONDS - start)))
((wait > 0)) && sleep "$wait"
if log_has "Entered MainMenu state."; then
  echo "the splash was over before its screenshot (a slow machine)" >&2
  missing=$((missing + 1))
else
  shot splash
fi
wait_for 20 log_has "Entered MainMenu state."
sleep 0.5
shot main_menu
key Return && entered LocalMenu && sleep 0.5 && shot local_menu
key shift+Tab Return && entered RulesMenu && sleep 0.5 && shot rules_menu
key shift+Tab Return && entered PlayingLocal
sleep 2
for column in 4 4 3 5 5 2 4 6; do key "F$column" "F$column" && sleep 1.2; done
sleep 2
shot game
# Keys go to the open console, so the console takes its own screenshot.
key grave && sleep 0.8
xdotool type --delay 15 'Help'
key Return
xdotool type --delay 15 'ScreenShot console'
key Return
wait_for 10 test -s "$game/console.ppm" && sleep 0.3 && cp "$game/console.ppm" "$work/console.ppm" &&
  ppm_to_png "$work/console.ppm" "$out/console.png" && echo "saved $out/console.png"
key grave && sleep 0.8
xdotool mousemove --window "$(window_id)" 733 575 click 1
entered MainMenu
sleep 0.5
# The 10 by 10 grid: the rules' variant moved on twice. The menus kept
# their selections: Next, then Validate.
key Return && entered LocalMenu && sleep 0.3
key Return && entered RulesMenu && sleep 0.3
key Tab Return Return && sleep 0.3 && key shift+Tab Return && entered PlayingLocal
sleep 2
for column in 5 5 6 4 4 7 5 3; do key "F$column" "F$column" && sleep 1.2; done
sleep 2
shot game_10x10
xdotool mousemove --window "$(window_id)" 733 575 click 1
entered MainMenu
sleep 0.5
# The aids for colour-blind players on the same grid, to a won round: the
# status line names the winner and the winning line is marked.
console '/Access/Shapes true'
console '/Access/SafeColours true'
key Return && entered LocalMenu && sleep 0.3
key Return && entered RulesMenu && sleep 0.3
key Return && entered PlayingLocal
sleep 2
for column in 5 6 5 6 5 6 5; do key "F$column" "F$column" && sleep 1.2; done
sleep 1.5
shot game_access
xdotool mousemove --window "$(window_id)" 733 575 click 1
entered MainMenu
sleep 0.5
key Down Down Return && entered Options && sleep 0.5 && shot options
key shift+Tab shift+Tab shift+Tab shift+Tab Return && entered MainMenu  # Cancel, before the Access row
sleep 0.5
key Down Return && entered Credits && sleep 5 && shot credits
key space && entered MainMenu
key alt+F4
wait_for 20 bash -c "! kill -0 $game_pid 2>/dev/null" || true
game_pid=

if [[ $gallery == --gallery ]]; then
  rm -f "$root"/docs/gallery/*.png
  for name in main_menu game game_10x10 game_access rules_menu options credits; do
    ppm_to_png "$work/$name.ppm" "$root/docs/gallery/$name.png" 360
  done
fi
((missing == 0)) || { echo "$missing screenshot(s) missing" >&2; exit 1; }
