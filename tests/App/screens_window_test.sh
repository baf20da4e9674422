#!/usr/bin/env bash
# Plays the real game in a real window with synthetic keys and clicks, and
# judges it by its own log lines and screenshots: the splash skipped by a key,
# the menus, whole games of a person against the computer at each strength and
# of two people, hints against the perfect computer (White winning in one column), the options screen
# saving the music volume (and a restart reading it), the players and rules
# kept over Alt+F4 and a restart, the splash for ten starts only, Ctrl+Q,
# a short game spoken to a speech service of the test's own (and played on
# without one),
# and a shutdown in the middle of a game. Screenshots are kept as PNG files in
# $ZELVANE_SHOTS when that is set, for looking at.
# Usage: screens_window_test.sh <path to the zelvane binary>
set -uo pipefail
binary=$1
source "$(dirname "$0")/window_test_lib.sh"
trap window_session_end EXIT

window_session_start 171 199
media=$(cd "$(dirname "$binary")" && pwd)/media
game=$work/game
mkdir -p "$game" && cp "$binary" "$game/zelvane" && ln -s "$media" "$game/media"
ln -s "$(dirname "$media")/OpeningBook-Classic.dat" "$game/OpeningBook-Classic.dat"  # read from the working folder
log=$game/zelvane.log

log_has() { grep -qF -- "$1" "$log" 2>/dev/null; }
log_count() { grep -cF -- "$1" "$log" 2>/dev/null; }
entered() { wait_for "${2:-20}" bash -c "test \$(grep -cF 'Entered $1 state.' '$log') -gt ${3:-0}"; }
count_entered() { grep -cF "Entered $1 state." "$log"; }

start_game() {  # start_game [config lines | keep]: a fresh run with that config.cfg
  [[ "${1:-}" == keep ]] || printf '%b' "${1:-}" >"$game/config.cfg"
  rm -f "$log" "$game"/ScreenShot*.ppm
  (cd "$game" && exec ./zelvane >"$game/stdout.txt" 2>"$game/stderr.txt") &
  game_pid=$!
  if ! { wait_for 30 has_window && wait_for 30 log_has "Initialization complete"; }; then
    echo "    the game's last lines (window: $(window_id)):" >&2
    tail -n 5 "$game/stdout.txt" "$game/stderr.txt" >&2
    return 1
  fi
  xdotool windowfocus --sync "$(window_id)" 2>/dev/null
  sleep 0.5
  console 'Bind F9 "ScreenShot"'
}
shot() {  # shot <name>: a screenshot by the game, kept as <name>.png
  local before
  before=$(ls "$game"/ScreenShot*.ppm 2>/dev/null | wc -l)
  key F9
  wait_for 10 bash -c "test \$(ls '$game'/ScreenShot*.ppm 2>/dev/null | wc -l) -gt $before" || return 1
  local file
  file=$(ls -t "$game"/ScreenShot*.ppm | head -n1)
  cp "$file" "$work/$1.ppm"
  if [[ -n "${ZELVANE_SHOTS:-}" ]]; then ppm_to_png "$file" "$ZELVANE_SHOTS/$1.png"; fi
}
# not_blank <name>: the screenshot shows a picture, not an empty screen.
not_blank() {
  python3 - "$work/$1.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, comment, size, depth, pixels = data.split(b'\n', 4)
lit = sum(1 for i in range(0, len(pixels), 3 * 97) if pixels[i] + pixels[i + 1] + pixels[i + 2] > 90)
sys.exit(0 if lit * 97 * 3 > len(pixels) // 10 else 1)
PY
}
stop_game() {
  key alt+F4
  wait_for 30 bash -c "! kill -0 $game_pid 2>/dev/null"
  wait "$game_pid"
  local code=$?
  game_pid=
  return $code
}
clean_exit() { ! grep -qE 'AddressSanitizer|LeakSanitizer|runtime error' "$game/stderr.txt"; }
# From the main menu through the local and rules menus into a game.
to_game() {
  key Return && entered LocalMenu 10 "$(($(count_entered LocalMenu)))" || return 1
  key shift+Tab Return && entered RulesMenu 10 "$(($(count_entered RulesMenu)))" || return 1
  key shift+Tab Return && entered PlayingLocal 20 "$(($(count_entered PlayingLocal)))"
}
# The person drops counters with F1..F7 (each key twice: choose, then drop)
# until the round is over.
play_until_game_over() {
  local deadline=$((SECONDS + $1))
  until log_has "In-Game: Game over."; do
    ((SECONDS >= deadline)) && return 1
    for k in 4 3 5 2 6 1 7; do key "F$k" "F$k"; done
    sleep 0.3
  done
}
end_game() {  # the END GAME button, bottom right of the HUD
  local before
  before=$(count_entered MainMenu)
  xdotool mousemove --window "$(window_id)" 733 575 click 1
  entered MainMenu 15 "$before"
}

echo "--> first run: the splash, skipped by a key; the main menu, the connection screen, the credits, Quit"
check "the game starts" start_game
check "the splash comes first" log_has "Entered SplashScreen state."
check "splash shot" shot splash
key space
check "a key skips the splash" entered MainMenu 3
check "main menu shot" shot main_menu
check "the main menu shows a picture" not_blank main_menu
key Down Return
check "the connection screen" entered InternetConnexionMenu 10
key shift+Tab Return  # Cancel
check "Cancel leads back to the main menu" entered MainMenu 10 1
key Down Down Return
check "credits" entered Credits 15
sleep 2
check "credits shot" shot credits
key space
check "a key leaves the credits" entered MainMenu 10 2
key Down Down Down Down Return
check "quit from the main menu" wait_for 15 bash -c "! kill -0 $game_pid 2>/dev/null"  # slow on a busy machine
wait "$game_pid"
check "exit code 0 after Quit" test $? -eq 0
game_pid=
check "clean exit" clean_exit

for level in 1 2 3; do
  echo "--> a person against the computer (strength $level) to Game over and back"
  check "the game starts" start_game "\"/Game/RunCount\" \"20\"\n\"/Game/Local/Player2Type\" \"$level\"\n"
  check "the main menu comes first after ten runs" log_has "Entered MainMenu state."
  check "local menu and rules lead into a game" to_game
  check "the game is played on the 3D grid" log_has "In-Game: Showing the 3D grid."
  [[ $level == 1 ]] && check "game shot" shot game_start
  check "the round ends" play_until_game_over 240
  check "the computer played" bash -c "test \$(grep -c 'In-Game: Drop counter 1 ' '$log') -ge 3"
  [[ $level == 1 ]] && check "game over shot" shot game_over
  [[ $level == 1 ]] && check "the game screen shows a picture" not_blank game_over
  check "no refusal storm" test "$(log_count 'In-Game: Invalid column.')" -le 3
  check "END GAME leads back to the main menu" end_game
  check "the game stops" stop_game
  check "clean exit" clean_exit
done

echo "--> two people on the flat grid: White wins in one column; a shutdown in the middle of the game"
check "the game starts" start_game '"/Game/RunCount" "20"\n"/Game/Local/Player2Type" "0"\n"/Grid/Render3D" "0"\n'
check "into a game" to_game
check "the game is played on the 2D grid" log_has "In-Game: Showing the 2D grid."
# drop <move number> <key>: presses the key until the game takes the move.
drop() {
  local deadline=$((SECONDS + 15))
  until (($(log_count 'In-Game: Drop counter') >= $1)); do
    ((SECONDS >= deadline)) && return 1
    key "$2" "$2"
    sleep 0.4
  done
}
for move in 1 2 3 4 5 6 7; do
  if ((move % 2)); then check "White drops in column 1" drop "$move" F1; else check "Black drops in column 2" drop "$move" F2; fi
done
check "White dropped only in column 1" test "$(log_count 'In-Game: Drop counter 0 in column 1.')" -eq 4
check "White's four in column 1 end the round (after the 7 s pause)" wait_for 15 log_has "In-Game: Game over."
check "two people shot" shot two_people
check "scores shot" shot two_people_scores
check "shutdown in the middle of a game" stop_game
check "clean exit in the middle of a game" clean_exit
check "no shutdown error" bash -c "! grep -q 'Shutdown error' '$log'"

echo "--> a person against the perfect computer: hints by H and Ctrl+H light a column"
check "the game starts" start_game '"/Game/RunCount" "20"\n"/Game/Local/Player2Type" "4"\n'
check "into a game" to_game
console "Drop 4"
check "the perfect computer answers" wait_for 30 log_has "In-Game: Drop counter 1 "
key h
check "H gives a hint" wait_for 20 log_has "In-Game: Hint: column"
check "hint shot" shot hint
key ctrl+h
check "Ctrl+H gives a hint" wait_for 20 bash -c "test \$(grep -cF 'In-Game: Hint: column' '$log') -ge 2"
key a
check "A shows the analysis (3D)" wait_for 20 grep -qE "In-Game: Analysis: 1: [^-]" "$log"
sleep 0.3
check "analysis 3D shot" shot analysis_3d
check "END GAME leads back to the main menu" end_game
check "the game stops" stop_game
check "clean exit" clean_exit

echo "--> options: raise the music volume, OK saves it, a restart reads it"
check "the game starts" start_game '"/Game/RunCount" "20"\n"/Audio/MusicVolume" "0.2"\n'
key Down Down Return
check "options" entered Options 10
check "options shot" shot options
key Down Down Down Down Down Down Down Down Return
key Tab Tab Tab Tab Return
check "OK leads back to the main menu" entered MainMenu 10 1
check "config.cfg holds the new volume" grep -qF '"/Audio/MusicVolume" "0.25' "$game/config.cfg"
check "the game stops" stop_game
check "the game starts again" start_game keep
check "the restart reads the volume" log_has "/Audio/MusicVolume = 0.25"
key Down Down Return
check "options again" entered Options 10
check "options shot after restart" shot options_restart
check "the game stops" stop_game

echo "--> players and rules chosen, Alt+F4, a restart: they are there; the splash for ten starts only; Ctrl+Q"
check "the game starts" start_game '"/Game/RunCount" "10"\n'
check "the tenth start shows the splash" log_has "Entered SplashScreen state."
key space
check "a key skips the splash" entered MainMenu 3
key Return  # local
check "local menu" entered LocalMenu 10
key Return  # White: Human -> Computer (easy)
key shift+Tab Return  # Next
check "rules menu" entered RulesMenu 10
key Return  # the next variant
sleep 0.5
check "Alt+F4 in the rules menu quits cleanly" stop_game
check "the game starts again" start_game keep
check "the eleventh start goes to the main menu" bash -c "! grep -qF 'Entered SplashScreen state.' '$log'"
check "the restart reads the players" log_has "/Game/Local/Player1Type = 1"
check "the restart reads the rules" log_has "/Game/Rules/GameRule = 1"
key ctrl+q
check "Ctrl+Q quits" wait_for 15 bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid"
check "exit code 0 after Ctrl+Q" test $? -eq 0
game_pid=

echo "--> spoken play: a short game's texts reach the speech service; without one the game goes on"
python3 "$(dirname "$0")/ssip_peer.py" "$work/ssip.sock" "$work/spoken.txt" &
peer_pid=$!
wait_for 10 test -S "$work/ssip.sock"
export SPEECHD_ADDRESS=unix_socket:$work/ssip.sock
two_people_spoken='"/Game/RunCount" "20"\n"/Game/Local/Player2Type" "0"\n"/Grid/Render3D" "0"\n"/Access/Speech" "true"\n'
check "the game starts" start_game "$two_people_spoken"
check "into a game" to_game
for move in 1 2 3 4 5 6 7; do
  if ((move % 2)); then key 1; else key 2; fi
  sleep 0.8
done
spoken() { grep -qxF -- "SPEAK $1" "$work/spoken.txt"; }
check "the turn is spoken" wait_for 10 spoken "White to play: Human"
check "a move is spoken" spoken "White plays in column 1"
check "the other's move is spoken" spoken "Black plays in column 2"
check "the result is spoken" wait_for 10 spoken "White wins: Human"
check "in the game's language" grep -qxF "LANGUAGE en" "$work/spoken.txt"
check "the game stops" stop_game
kill "$peer_pid"
export SPEECHD_ADDRESS=unix_socket:$work/nobody.sock
check "the game starts without a speech service" start_game "$two_people_spoken"
check "into a game" to_game
check "the missing service is said" wait_for 10 log_has "No speech service answers: the game goes on without speech."
key Return
sleep 0.6
key 4
check "the game goes on" wait_for 10 log_has "In-Game: Drop counter 0 in column 4."
check "the game stops" stop_game
unset SPEECHD_ADDRESS

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
