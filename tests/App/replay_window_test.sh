#!/usr/bin/env bash
# A kept game replayed from the lobby: two real clients with accounts and the
# real server under Xvfb play a round to its end and leave; then alice opens
# her list of games (F2), opens the game (Return) and replays it move for
# move (Right), past its end, back to its start (Home), past the start (Left),
# to its end (End), with the coach's overlay (A); every replayed move's
# column is logged in the server's order. Backspace brings her back to the
# lobby, still logged in. A right click on bob in the user list lists his
# games; asking too often gets the server's "too many requests", told on the
# list. Screenshots go to $ZELVANE_SHOTS when it is set;
# ZELVANE_TEST_DISPLAYS="<first> <last>" is the range of displays to use.
# Usage: replay_window_test.sh <zelvane binary> <zelvane-server binary> <cert script>
set -uo pipefail
binary=$1 server_binary=$2 cert_script=$3
source "$(dirname "$0")/internet_test_lib.sh"  # sets $work, $port, $server_log, $displays
trap internet_session_end EXIT

# shellcheck disable=SC2086
internet_session_start ${ZELVANE_TEST_DISPLAYS:-231 260}

logged() {  # logged <client> <text> [seconds]: waits for the text in the client's log
  wait_for "${3:-20}" bash -c "all_logs() { cat '$work/$1'/zelvane.1.log '$(log_of "$1")' 2>/dev/null; }; all_logs | grep -qF -- '$2'"
}
click() {  # click <pid> <x> <y> [button]: in the window's 800 x 600 pixels
  focus "$1"
  xdo "$1" mousemove --window "$(window_of "$1")" "$2" "$3" click "${4:-1}"
  sleep 0.3
}
end_game() { click "$1" 733 575; }  # END GAME, bottom right of the HUD
# replayed <client>: the replay's moves as "<type>:<column>" words, in order.
replayed() { all_logs "$1" | grep -o 'Replay: round 1 of [0-9]*, move [0-9]* of [0-9]*: counter [0-9] in column [0-9]*' | sed 's/.*counter \([0-9]\) in column \([0-9]*\)/\1:\2/' | tr '\n' ' '; }
replay_lines() { all_logs alice | grep -c 'In-Game: Replay: '; }
seen() {  # seen <client> <pattern> <times>: waits until the client's logs hold the pattern that often
  wait_for 5 bash -c "test \$(cat '$work/$1'/zelvane.1.log '$(log_of "$1")' 2>/dev/null | grep -c '$2') -ge $3"
}

check "the server starts" start_server
make_client alice
make_client bob
ln -s "$(cd "$(dirname "$binary")" && pwd)/OpeningBook-Classic.dat" "$work/alice/"  # the coach reads it from the working folder
launch alice "${displays[0]}"
pid_a=$launched
launch bob "${displays[1]}"
pid_b=$launched

echo "--> both log in with accounts"
login() {  # login <pid> <client> <password>
  keys "$1" Down Return
  check "$2: connection screen" entered "$2" InternetConnexionMenu 10
  typed "$1" "$2"
  keys "$1" Tab
  typed "$1" "$3"
  keys "$1" Return
  check "$2 is in the lobby" entered "$2" InternetMenu 20
  keys "$1" Return  # the keyring notice
  sleep 0.5
}
login "$pid_a" alice secret1
login "$pid_b" bob secret2
sleep 1

echo "--> a round played to its end: white (alice, the room's owner) wins in column 1"
click "$pid_a" 690 220  # Create
sleep 1
click "$pid_a" 560 558  # Validate the rules as they stand
check "the server made a room" wait_for 10 grep -q "alice created room" "$server_log"
sleep 1
click "$pid_b" 120 86   # the room in the list
click "$pid_b" 520 218  # Join
sleep 2.5
click "$pid_a" 520 218  # Ready
sleep 2.5
click "$pid_b" 520 218
check "alice plays" entered alice PlayingNet 30
check "bob plays" entered bob PlayingNet 30
sleep 1
for move in 1 2 3 4 5 6 7; do
  if ((move % 2)); then keys "$pid_a" F1 F1; else keys "$pid_b" F2 F2; fi
  check "the server took move $move" wait_for 10 bash -c "test \$(grep -c 'drops type' '$server_log') -ge $move"
  sleep 1
done
check "the round ends" logged alice "In-Game: Game over" 20
end_game "$pid_a"
check "alice is back in the lobby" entered alice InternetMenu 20 1
check "bob is told that alice left" logged bob "The opponent has left the game" 20
keys "$pid_b" Return  # the notice
end_game "$pid_b"
check "bob is back in the lobby" entered bob InternetMenu 20 1
sleep 1

echo "--> alice lists her games and replays the one played"
keys "$pid_a" F2
check "alice's games are listed" logged alice "Lobby: 1 games of alice listed." 10
check "the list of games shot" shot "$pid_a" alice replay_list
keys "$pid_a" Return
check "the game's record comes" logged alice "Replaying alice against bob" 10
check "alice sees the replay" entered alice PlayingNet 30 1
check "the replay opens at its start" logged alice "Replay: round 1 of" 10
sleep 1
check "the replay's start shot" shot "$pid_a" alice replay_start
for move in 1 2 3 4 5 6 7; do
  keys "$pid_a" Right
  check "replayed move $move" seen alice "In-Game: Replay: .*, move $move of 7: counter" 1
  if ((move == 4)); then
    keys "$pid_a" a
    sleep 3
    check "the replay with the coach's overlay shot" shot "$pid_a" alice replay_analysis
    keys "$pid_a" a
  fi
done
check "every move replayed in the server's order" \
  test "$(replayed alice)" = "0:1 1:2 0:1 1:2 0:1 1:2 0:1 "
echo "    the server's moves: $(grep -o 'drops type [0-9] in column [0-9]*' "$server_log" | tr '\n' ' ')"
check "the replay's end shot" shot "$pid_a" alice replay_end
lines=$(replay_lines)
keys "$pid_a" Right  # past the end
sleep 1
check "forward past the end stays" test "$(replay_lines)" -eq "$lines"
keys "$pid_a" Home
check "Home goes to the start" seen alice "In-Game: Replay: .*, move 0 of 7\." 2
lines=$(replay_lines)
keys "$pid_a" Left  # past the start
sleep 1
check "back past the start stays" test "$(replay_lines)" -eq "$lines"
keys "$pid_a" End
check "End goes to the end" seen alice "In-Game: Replay: .*, move 7 of 7: counter" 2
keys "$pid_a" Left
check "Left goes one move back" seen alice "In-Game: Replay: .*, move 6 of 7: counter" 2
keys "$pid_a" BackSpace
check "Backspace brings alice back to the lobby" entered alice InternetMenu 20 2
check "alice is still logged in" test "$(all_logs alice | grep -cF 'Entered InternetConnexionMenu state.')" -eq 1

echo "--> bob's games by a right click on his name; asking too often is refused"
sleep 2
click "$pid_a" 615 323 3  # bob, the second player of the user list
check "bob's games are asked for" logged alice "Lobby: asking for the games of bob." 10
check "bob's games are listed" logged alice "games of bob listed." 10
# shellcheck disable=SC2046
keys "$pid_a" $(printf 'F2 %.0s' $(seq 12))  # closes and opens the list: six more requests at once
check "too many requests are told" logged alice "the server refused the list of games: error 401" 10
check "the refused list shot" shot "$pid_a" alice replay_refused
check "the client still runs" kill -0 "$pid_a"
for who in alice bob; do
  check "$who has no sanitizer report" bash -c "! grep -qE 'AddressSanitizer|runtime error' '$work/$who/stderr.txt'"
done

echo "--> done: $failures failure(s)"
((failures == 0))
