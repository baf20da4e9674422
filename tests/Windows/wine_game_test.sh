#!/usr/bin/env bash
# The Windows game from its zip, under Wine in a real window (Xvfb, Mesa):
# it starts with its log on the console, reaches the main menu, plays a local
# game against the computer to "Game over" with synthetic keys, takes a
# screenshot that shows a picture, and quits with exit code 0; a second run
# logs in to the real (Linux) game server on loopback, trusting the test's CA
# given with --ca_file, and reaches the lobby. Screenshots are kept as PNG
# files in $ZELVANE_SHOTS when that is set.
# Usage: wine_game_test.sh <zelvane-<version>-win64.zip> <zelvane-server> <cert script>
# Environment: WINEPREFIX (default: a prefix made for the run).
set -uo pipefail
zip=$1 server_binary=$2 cert_script=$3
source "$(dirname "$0")/../App/window_test_lib.sh"
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  window_session_end
}
trap cleanup EXIT
window_session_start 200 230
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=${WINEPREFIX:-$work/wine}

unzip -q "$zip" -d "$work" || { echo "FAIL: cannot unpack $zip" >&2; exit 1; }
game=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'zelvane-*')
log=$game/zelvane.log
log_has() { grep -qF -- "$1" "$log" 2>/dev/null; }
entered() { wait_for "${2:-20}" bash -c "test \$(grep -cF 'Entered $1 state.' '$log') -gt ${3:-0}"; }
count_entered() { grep -cF "Entered $1 state." "$log"; }
alive() { kill -0 "$game_pid" 2>/dev/null; }

kept_game() { find -L "$WINEPREFIX/drive_c/users" -name unfinished-game.json 2>/dev/null; }
start_game() {  # start_game <config.cfg lines> [flags...]
  # A kept game's offer would greet the start and take the keys meant for the menus. Wine
  # links the user's shell folders to the home folder's, hence -L: the file outlives the prefix.
  kept_game | xargs -r -d "\n" rm -f
  printf '%b' "$1" >"$game/config.cfg"
  shift
  rm -f "$log" "$game"/ScreenShot*.ppm
  (cd "$game" && exec wine ./zelvane.exe "$@" >"$game/stdout.txt" 2>"$game/stderr.txt") &
  game_pid=$!
  wait_for 90 has_window && wait_for 90 log_has "Initialization complete" || return 1
  xdotool windowfocus --sync "$(window_id)" 2>/dev/null
  sleep 1
  console 'Bind F9 "ScreenShot"'
}
shot() {  # shot <name>: a screenshot by the game, kept as <name>.ppm (and PNG)
  local before file
  before=$(ls "$game"/ScreenShot*.ppm 2>/dev/null | wc -l)
  key F9
  wait_for 15 bash -c "test \$(ls '$game'/ScreenShot*.ppm 2>/dev/null | wc -l) -gt $before" || return 1
  file=$(ls -t "$game"/ScreenShot*.ppm | head -n1)
  cp "$file" "$work/$1.ppm"
  if [[ -n "${ZELVANE_SHOTS:-}" ]]; then ppm_to_png "$file" "$ZELVANE_SHOTS/$1.png"; fi
}
not_blank() {  # not_blank <name>: the screenshot shows a picture, not an empty screen
  python3 - "$work/$1.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
magic, comment, size, depth, pixels = data.split(b'\n', 4)
lit = sum(1 for i in range(0, len(pixels), 3 * 97) if pixels[i] + pixels[i + 1] + pixels[i + 2] > 90)
sys.exit(0 if lit * 97 * 3 > len(pixels) // 10 else 1)
PY
}
quit_game() {  # Ctrl+Q, then the exit code must be 0
  key ctrl+q
  wait_for 60 bash -c "! kill -0 $game_pid 2>/dev/null" || return 1
  wait "$game_pid"
  local code=$?
  game_pid=
  return $code
}
play_until_game_over() {  # F1..F7 twice each (choose, drop) until the round ends
  local deadline=$((SECONDS + $1))
  until log_has "In-Game: Game over."; do
    ((SECONDS >= deadline)) && return 1
    for k in 4 3 5 2 6 1 7; do key "F$k" "F$k"; done
    sleep 0.3
  done
}

echo "--> a local game against the computer to Game over, Ctrl+Q"
check "the game starts under Wine" start_game '"/Game/RunCount" "20"\n"/Game/Local/Player2Type" "1"\n'
check "the console shows the log, with the Windows version line" \
  grep -qE 'Zelvane version 7\.0 \(c49bb934\) Win $' "$game/stdout.txt"
check "zelvane.log is written beside the game" log_has "Initialization complete"
check "the main menu comes first" entered MainMenu 30
check "main menu shot" shot win_main_menu
check "the main menu shows a picture" not_blank win_main_menu
key Return
check "the local menu" entered LocalMenu 15
key shift+Tab Return
check "the rules menu" entered RulesMenu 15
key shift+Tab Return
check "a game against the computer" entered PlayingLocal 30
check "the round ends" play_until_game_over 300
check "game over shot" shot win_game_over
check "the computer played" bash -c "test \$(grep -c 'In-Game: Drop counter 1 ' '$log') -ge 3"
check "the game screen shows a picture" not_blank win_game_over
check "Ctrl+Q ends the game with exit code 0" quit_game
check "no FATAL or ERROR record" bash -c "! grep -qE 'FATAL|ERROR' '$log'"

echo "--> logging in to the real server on loopback"
bash "$cert_script" "$work/certs" >/dev/null 2>&1 || { echo "FAIL: certificates" >&2; exit 1; }
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$server_binary" --address 127.0.0.1 --port "$port" --cert "$work/certs/good.pem" --key "$work/certs/good.key" \
  --database "$work/accounts.db" --hash-cost minimal --log-level DEBUG >"$work/server.log" 2>&1 &
server_pid=$!
check "the server listens" wait_for 20 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null
ca=$(winepath -w "$work/certs/ca.pem" 2>/dev/null)
check "the game starts" start_game \
  "\"/Game/RunCount\" \"20\"\n\"/Game/Internet/ServerHost\" \"localhost\"\n\"/Game/Internet/ServerAddress\" \"\"\n\"/Game/Internet/ServerPort\" \"$port\"\n\"/Grid/Render3D\" \"false\"\n" \
  "--ca_file=$ca"
check "the main menu" entered MainMenu 30
key Down Return
check "the connection screen" entered InternetConnexionMenu 15
xdotool type --delay 40 alice
key Tab
xdotool type --delay 40 secret1
key Return
check "alice is in the lobby" entered InternetMenu 60
check "the server saw the login" wait_for 10 grep -q alice "$work/server.log"
check "lobby shot" shot win_lobby
check "the password is not in config.cfg" bash -c "! grep -q secret1 '$game/config.cfg'"
check "the password is not in the log" bash -c "! grep -q secret1 '$log'"
check "Ctrl+Q ends the game with exit code 0" quit_game

if ((failures)); then
  echo "--- the game's log:" >&2
  tail -n 40 "$log" >&2
fi
exit $((failures > 0))
