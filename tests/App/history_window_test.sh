#!/usr/bin/env bash
# Undo, redo and a kept game in the real program under Xvfb: a person plays
# two turns against the computer, Ctrl+Z takes the last turn back at once,
# Ctrl+Shift+Z plays it again, Ctrl+Q quits with the game unfinished, and the
# next start offers it back: R in the main menu resumes it where it was. The
# grid is judged by the game's own screenshots (kept as PNG files in
# $ZELVANE_SHOTS when that is set) and log lines.
# Usage: history_window_test.sh <path to the zelvane binary>
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_test_lib.sh"
trap window_session_end EXIT

window_session_start 231 259
media=$(cd "$(dirname "$binary")" && pwd)/media
game=$work/game
mkdir -p "$game" && cp "$binary" "$game/zelvane" && ln -s "$media" "$game/media"
ln -s "$(dirname "$media")/OpeningBook-Classic.dat" "$game/OpeningBook-Classic.dat"  # read from the working folder
log=$game/zelvane.log
export XDG_DATA_HOME=$work/data
kept=$XDG_DATA_HOME/Zelvane/unfinished-game.json

log_has() { grep -qF -- "$1" "$log" 2>/dev/null; }
log_count() { grep -cF -- "$1" "$log" 2>/dev/null; }
waits_for_log() { wait_for "${2:-20}" log_has "$1"; }
start_game() {  # start_game [config lines | keep]
  [[ "${1:-}" == keep ]] || printf '%b' "${1:-}" >"$game/config.cfg"
  rm -f "$log" "$game"/ScreenShot*.ppm
  (cd "$game" && exec ./zelvane >"$game/stdout.txt" 2>"$game/stderr.txt") &
  game_pid=$!
  wait_for 30 has_window && waits_for_log "Initialization complete" 30 || return 1
  xdotool windowfocus --sync "$(window_id)" 2>/dev/null
  sleep 0.5
  console 'Bind F9 "ScreenShot"'
}
shot() {  # shot <name>: the game's own screenshot, kept as <name>.ppm (and .png)
  local before file
  before=$(ls "$game"/ScreenShot*.ppm 2>/dev/null | wc -l)
  key F9
  wait_for 10 bash -c "test \$(ls '$game'/ScreenShot*.ppm 2>/dev/null | wc -l) -gt $before" || return 1
  file=$(ls -t "$game"/ScreenShot*.ppm | head -n1)
  cp "$file" "$work/$1.ppm"
  if [[ -n "${ZELVANE_SHOTS:-}" ]]; then ppm_to_png "$file" "$ZELVANE_SHOTS/$1.png"; fi
}
# cells <shot>: the 2D grid of the screenshot as text, the top row first: W
# for a white (yellow) counter, B for a black (red) one, . for an empty cell.
cells() {
  python3 - "$work/$1.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, comment, size, depth, pixels = data.split(b'\n', 4)
width, height = map(int, size.split())
sx, sy = width / 800, height / 600
rows = []
for row in range(5, -1, -1):
    line = ''
    for column in range(7):
        x, y = int((175 + 75 * column) * sx), int((462 - 65.5 * row) * sy)
        i = 3 * (y * width + x)
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        line += 'B' if r > 150 and g < 90 else ('W' if r > 150 and g > 110 and b < 90 else '.')
    rows.append(line)
print('/'.join(rows))
PY
}
count_in() { local text; text=$(cells "$1"); text=${text//[^WB]/}; echo "${#text}"; }
turn() {  # turn <F key>: the person drops in that column and the computer answers
  local drops
  drops=$(log_count "In-Game: Drop counter")
  key "$1" "$1"
  wait_for 20 bash -c "test \$(grep -cF 'In-Game: Drop counter' '$log') -ge $((drops + 2))"
}

config='"/Game/RunCount" "20"\n"/Game/Local/Player1Type" "0"\n"/Game/Local/Player2Type" "1"\n"/Grid/Render3D" "false"\n'

echo "--> a person against the computer (easy) plays two turns"
check "the game starts" start_game "$config"
key Return && check "the local menu" waits_for_log "Entered LocalMenu state." 10
key shift+Tab Return && check "the rules menu" waits_for_log "Entered RulesMenu state." 10
key shift+Tab Return && check "the game is shown" waits_for_log "Entered PlayingLocal state." 20
sleep 1
check "first turn" turn F4
sleep 1
check "second turn" turn F3
sleep 1.5
check "four counters shot" shot four_counters

echo "--> Ctrl+Z goes back to the person's turn, Ctrl+Shift+Z forward again"
key ctrl+z
check "undo to move 2" waits_for_log "In-Game: Undo to move 2." 5
sleep 0.3
check "after undo shot" shot after_undo
key ctrl+shift+z
check "redo to move 4" waits_for_log "In-Game: Redo to move 4." 5
sleep 0.3
check "after redo shot" shot after_redo
echo "    before: $(cells four_counters)  after undo: $(cells after_undo)  after redo: $(cells after_redo)"
check "four counters before the undo" test "$(count_in four_counters)" -eq 4
check "undo shows the grid of the person's last turn" test "$(count_in after_undo)" -eq 2
check "redo shows the four counters again" test "$(cells after_redo)" = "$(cells four_counters)"
check "undo took no counter through a fall" bash -c "! grep -q 'In-Game: Drop counter' <(sed -n '/Undo to move 2/,\$p' '$log')"

echo "--> A shows each column's value above the grid (2D); undo works it out again"
key a
check "A turns the analysis on" waits_for_log "In-Game: Analysis on." 5
check "the values come" wait_for 20 grep -qE "In-Game: Analysis: 1: [^-]" "$log"
sleep 0.3
check "analysis 2D shot" shot analysis_2d
key ctrl+z
check "undo to move 2 again" wait_for 5 bash -c "test \$(grep -cF 'In-Game: Undo to move 2.' '$log') -ge 2"
check "values of the position undone to" wait_for 20 bash -c "test \$(grep -cE 'In-Game: Analysis: 1: [^-]' '$log') -ge 2"
sleep 0.3
check "analysis after undo shot" shot analysis_after_undo
key ctrl+shift+z
check "redo again" wait_for 5 bash -c "test \$(grep -cF 'In-Game: Redo to move 4.' '$log') -ge 2"
key a
check "A turns it off" waits_for_log "In-Game: Analysis off." 5

echo "--> Ctrl+Q with the game unfinished keeps it; the next start offers it back"
key ctrl+q
check "the game quits" wait_for 30 bash -c "! kill -0 $game_pid 2>/dev/null"
game_pid=
check "the unfinished game is kept" test -s "$kept"
check "the kept game has its four moves" grep -q '"moves":\["4","[0-9]","3","[0-9]"\]' "$kept"
check "the game starts again" start_game keep
check "the start offers the game back" waits_for_log "*** Your unfinished game was kept." 5
console ScreenShot  # the bindings wait while the message box is shown
check "the offer shot" wait_for 10 bash -c "ls '$game'/ScreenShot*.ppm >/dev/null 2>&1"
if [[ -n "${ZELVANE_SHOTS:-}" ]]; then ppm_to_png "$(ls -t "$game"/ScreenShot*.ppm | head -n1)" "$ZELVANE_SHOTS/resume_offer.png"; fi
key Return
sleep 0.6
key r
check "R resumes the game" waits_for_log "In-Game: Started from a record of 4 moves." 20
sleep 1
check "resumed shot" shot resumed
check "the resumed game shows the grid left" test "$(cells resumed)" = "$(cells after_redo)"
check "the kept file was taken" test ! -e "$kept"

echo "--> with the analysis on, the end of a classic game brings its review"
console "Analysis on"
console "Analyse 445566"
check "the game from the record" waits_for_log "In-Game: Started from a record of 6 moves." 20
sleep 1
key F3 F3
check "White's line brings the review" wait_for 6 bash -c "test \$(grep -cF 'In-Game: Review: ' '$log') -ge 2"
check "review shot" shot review
console "Review"
check "the console's Review reviews again" wait_for 6 bash -c "test \$(grep -cF 'In-Game: Review: ' '$log') -ge 4"
grep -F "In-Game: Review: " "$log" | head -n 2 | sed 's/^.*In-Game: /    /'
check "the next round clears it" waits_for_log "In-Game: Game over." 20

key alt+F4
wait_for 30 bash -c "! kill -0 $game_pid 2>/dev/null"
game_pid=
check "no sanitizer report" bash -c "! grep -qE 'AddressSanitizer|LeakSanitizer|runtime error' '$game/stderr.txt'"

echo "--> done: $failures failure(s)"
((failures == 0))
