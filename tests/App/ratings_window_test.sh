#!/usr/bin/env bash
# Ratings, watching and quick match with three real clients and the real
# server under Xvfb. Alice and Bob (accounts) play a rated game in a room
# with a round limit; Carl watches it from the second move, with the clocks
# as they stand. Alice wins the round and leaves between rounds: Carl's
# watching screen tells who won and why, and everyone's lobby list shows both
# new ratings (provisional). Then Carl asks for a quick match and stops
# waiting with the same button, and Alice and Bob each press Quick match: the server
# pairs them and both games start. Screenshots go to $ZELVANE_SHOTS when it
# is set; ZELVANE_TEST_DISPLAYS="<first> <last>" is the range of displays.
# Usage: ratings_window_test.sh <zelvane binary> <zelvane-server binary> <cert script>
set -uo pipefail
binary=$1 server_binary=$2 cert_script=$3
source "$(dirname "$0")/internet_test_lib.sh"  # sets $work, $port, $server_log, $displays
trap internet_session_end EXIT

# shellcheck disable=SC2086
internet_session_start ${ZELVANE_TEST_DISPLAYS:-231 260} 3
check "the server starts" start_server

in_log() { grep -qF -- "$2" <(all_logs "$1"); }
logged() { wait_for "${3:-20}" in_log "$1" "$2"; }  # logged <client> <text> [seconds]
click() {  # click <pid> <x> <y>: in the window's 800 x 600 pixels
  focus "$1"
  xdo "$1" mousemove --window "$(window_of "$1")" "$2" "$3" click 1
  sleep 0.3
}
end_game() { click "$1" 733 575; }  # END GAME, bottom right of the HUD
quick_match() { click "$1" 347 221; }  # the Quick match button, left of Join
log_in() {  # log_in <pid> <client> <password>
  keys "$1" Down Return
  check "$2: connection screen" entered "$2" InternetConnexionMenu 10
  typed "$1" "$2"
  keys "$1" Tab
  typed "$1" "$3"
  keys "$1" Return
  check "$2 is in the lobby" entered "$2" InternetMenu 20
  keys "$1" Return  # the keyring notice
}

# Every client plays with a 5-minute round limit: the room's rules and the
# variant whose ratings the lobby shows.
rules='"/Game/Rules/RoundTimeLimit" "300"
'
for who in alice bob carl; do make_client "$who" "$port" "$rules"; done
launch alice "${displays[0]}"
pid_a=$launched
launch bob "${displays[1]}"
pid_b=$launched
launch carl "${displays[2]}"
pid_c=$launched
log_in "$pid_a" alice secret1
log_in "$pid_b" bob secret2
log_in "$pid_c" carl secret3
sleep 1
check "lobby before the game shot" shot "$pid_c" carl lobby_ratings_before

echo "--> a rated game: alice makes a room, bob joins, both ready"
keys "$pid_a" Tab Tab Tab Tab Tab Return  # Create: the rules menu
sleep 1
keys "$pid_a" shift+Tab Return  # Validate the rules as they stand
check "the server made the room" wait_for 10 grep -q "alice created room" "$server_log"
sleep 1
keys "$pid_b" Tab Tab Tab Down Tab Return  # the room list, its first room, Join
sleep 2.5
keys "$pid_a" Tab Return  # Ready
sleep 2.5
keys "$pid_b" Tab Return
check "alice plays" entered alice PlayingNet 30
check "bob plays" entered bob PlayingNet 30
sleep 1
play_moves() {  # play_moves <first> <last>: white (alice) in column 1, black (bob) in column 2
  local move
  for move in $(seq "$1" "$2"); do
    if ((move % 2)); then keys "$pid_a" F1 F1; else keys "$pid_b" F2 F2; fi
    wait_for 10 bash -c "test \$(grep -c 'drops type' '$server_log') -ge $move"
    sleep 1
  done
}
play_moves 1 2
sleep 3  # the clocks run on the players' side
keys "$pid_c" Tab Tab Tab Down Tab Return  # the running room: Watch
check "carl watches" entered carl PlayingNet 30
check "carl got the position" logged carl "Started from a record of 2 moves"
# White has thought for a few seconds of the 300; Black for about one.
clocks=$(all_logs carl | grep -o 'clocks [0-9.]* s and [0-9.]* s' | tail -n1)
echo "    carl's clocks at the start: $clocks"
check "carl got the clocks as they stand" awk -v c="$clocks" 'BEGIN { split(c, f, " "); exit !(f[2] < 298 && f[2] > 250 && f[5] < 300 && f[5] > 250) }'
play_moves 3 6
check "watching with the clocks shot" shot "$pid_c" carl watching_clocks
keys "$pid_a" F1 F1  # four in column 1: the round is alice's
check "the round ends" logged alice "In-Game: Game over" 20
sleep 1
end_game "$pid_a"  # alice leaves between rounds: the score decides
check "carl is told who won and why" logged carl "The watched game is over: White wins: alice"
check "the end of the watched game shot" console_shot "$pid_c" carl watched_end
check "carl is back in the lobby after the end" entered carl InternetMenu 20 1
keys "$pid_c" Return  # the notice
check "alice is back in the lobby" entered alice InternetMenu 20 1
check "bob is told that alice left" logged bob "The opponent has left the game" 20
keys "$pid_b" Return
end_game "$pid_b"
check "bob is back in the lobby" entered bob InternetMenu 20 1

echo "--> everyone sees both new ratings"
for who in alice bob carl; do
  check "$who sees alice's new rating" logged "$who" "Lobby: alice's rating in Classic is now 1"
  check "$who sees bob's new rating" logged "$who" "Lobby: bob's rating in Classic is now 1"
done
rating_of() { all_logs carl | grep -o "$1's rating in Classic is now [0-9]*" | tail -n1 | awk '{ print $NF }'; }
check "alice's rating rose" test "$(rating_of alice)" -gt 1500
check "bob's rating fell" test "$(rating_of bob)" -lt 1500
sleep 1
check "lobby with the new ratings shot" shot "$pid_c" carl lobby_ratings_after

echo "--> quick match: carl waits and stops; alice and bob are paired"
quick_match "$pid_c"
check "carl waits for an opponent" logged carl "quick match waiting for an opponent"
check "carl waiting shot" shot "$pid_c" carl quick_match_waiting
quick_match "$pid_c"  # the same button stops the wait
check "carl's wait stops" logged carl "quick match stopped"
quick_match "$pid_a"
check "alice waits for an opponent" logged alice "quick match waiting for an opponent"
quick_match "$pid_b"
check "the server pairs alice and bob" wait_for 10 grep -q "Quick match in room [0-9]*: alice against bob" "$server_log"
check "alice's quick match starts" entered alice PlayingNet 30 1
check "bob's quick match starts" entered bob PlayingNet 30 1
check "carl was not paired" bash -c "! grep -q 'Quick match in room.*carl' '$server_log'"
sleep 1
check "quick match game shot" shot "$pid_b" bob quick_match_game
keys "$pid_a" F3 F3
check "the quick match's first move reaches bob" logged bob "Drop counter 0 in column 3"
for who in alice bob carl; do
  check "$who has no sanitizer report" bash -c "! grep -qE 'AddressSanitizer|runtime error' '$work/$who/stderr.txt'"
done

echo "--> done: $failures failure(s)"
((failures == 0))
