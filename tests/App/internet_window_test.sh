#!/usr/bin/env bash
# Two real clients and the real server: the server on loopback with a CA made
# here (passed to the clients with --ca_file), two game windows under Xvfb
# driven with synthetic keys. Both log in (one as a guest), chat in the lobby,
# one makes a room with chosen rules, the other joins, both are ready; they
# play a game to its end with in-game chat and come back to the lobby; every
# move is in the server's log and in both clients' logs once, in order. Then
# they make a second room and start a second game, and the server is killed
# in the middle of it: both clients show the loss, go back to the connection
# screen and keep running. A third client watches the first game from the
# lobby's room list: it gets the position so far and every later move, the
# players see that one watches, and the game's end brings it back to the
# lobby. Screenshots go to $ZELVANE_SHOTS when it is set;
# with ZELVANE_LANGUAGE set (de, es, fr, it, nl) both clients run in that language.
# Usage: internet_window_test.sh <zelvane binary> <zelvane-server binary> <cert script>
set -uo pipefail
binary=$1 server_binary=$2 cert_script=$3
source "$(dirname "$0")/internet_test_lib.sh"  # sets $work, $port, $server_log, $displays
pid_a= pid_b= pid_c=
cleanup() {
  for p in $pid_a $pid_b $pid_c; do kill "$p" 2>/dev/null; done
  internet_session_end
}
trap cleanup EXIT

# Each client has a display of its own, so that keys always reach the right window.
echo "--> the server, with a certificate of a CA made for this run"
internet_session_start 171 199 3
check "the server starts" start_server
start_client() {  # start_client <name> <display>: prints the pid
  local dir=$work/$1
  echo "$2" >"$dir/display"
  (cd "$dir" && DISPLAY=$2 HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config exec ./zelvane --ca_file="$work/certs/ca.pem" \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
  echo $!
}
count() { grep -cF -- "$2" "$(log_of "$1")" 2>/dev/null; }
display_of() {
  if [[ $1 == "$pid_a" ]]; then echo "${displays[0]}"; elif [[ $1 == "$pid_c" ]]; then echo "${displays[2]}"; else echo "${displays[1]}"; fi
}
xdo() {  # xdo <pid> <xdotool arguments...>: on that client's display
  local d
  d=$(display_of "$1")
  shift
  DISPLAY=$d xdotool "$@"
}
window_of() { xdo "$1" search --pid "$1" --name '^Zelvane$' 2>/dev/null | head -n1; }
focus() { xdo "$1" windowfocus --sync "$(window_of "$1")" 2>/dev/null; sleep 0.2; }
keys() {  # keys <pid> <keys...>
  local p=$1
  focus "$p"
  shift
  xdo "$p" key --delay 80 "$@"
}
typed() {  # typed <pid> <text>
  focus "$1"
  xdo "$1" type --delay 40 "$2"
}
shot() {  # shot <pid> <client> <name>
  keys "$1" F9
  sleep 1
  local file
  file=$(ls -t "$work/$2"/ScreenShot*.ppm 2>/dev/null | head -n1)
  [[ -n "$file" && -n "${ZELVANE_SHOTS:-}" ]] && mkdir -p "$ZELVANE_SHOTS" &&
    python3 "$here/ppm2png.py" "$file" "$ZELVANE_SHOTS/$3.png"
  [[ -n "$file" ]]
}
bind_shots() {
  keys "$1" grave
  sleep 0.3
  xdo "$1" type --delay 15 'Bind F9 "ScreenShot"'
  xdo "$1" key Return grave
  sleep 0.3
}

make_client alice
make_client guest
make_client carl
pid_a=$(start_client alice "${displays[0]}")
pid_b=$(start_client guest "${displays[1]}")
pid_c=$(start_client carl "${displays[2]}")
check "both windows open" wait_for 60 bash -c "test -n \"\$(DISPLAY=${displays[0]} xdotool search --pid $pid_a --name '^Zelvane\$')\" -a -n \"\$(DISPLAY=${displays[1]} xdotool search --pid $pid_b --name '^Zelvane\$')\""
check "carl's window opens" wait_for 60 bash -c "test -n \"\$(DISPLAY=${displays[2]} xdotool search --pid $pid_c --name '^Zelvane\$')\""
check "alice reaches the main menu" entered alice MainMenu 60
check "the guest reaches the main menu" entered guest MainMenu 60
check "carl reaches the main menu" entered carl MainMenu 60
sleep 1
bind_shots "$pid_a"
bind_shots "$pid_b"
bind_shots "$pid_c"

echo "--> logging in: alice with an account, the other as a guest"
keys "$pid_a" Down Return
check "alice: connection screen" entered alice InternetConnexionMenu 10
typed "$pid_a" alice
keys "$pid_a" Tab
typed "$pid_a" secret1
check "connection screen shot" shot "$pid_a" alice connection_screen
keys "$pid_a" Return
check "alice is in the lobby" entered alice InternetMenu 20
keys "$pid_b" Down Return
check "guest: connection screen" entered guest InternetConnexionMenu 10
keys "$pid_b" Tab Tab Tab Tab Return
check "the guest is in the lobby" entered guest InternetMenu 20
keys "$pid_c" Down Return
check "carl: connection screen" entered carl InternetConnexionMenu 10
typed "$pid_c" carl
keys "$pid_c" Tab
typed "$pid_c" secret3
keys "$pid_c" Return
check "carl is in the lobby" entered carl InternetMenu 20
keys "$pid_c" Return  # the keyring notice
check "the password is not in config.cfg" bash -c "! grep -q secret1 '$work/alice/config.cfg'"
check "the password is not in the log" bash -c "! grep -q secret1 '$(log_of alice)'"
check "alice is told that no keyring remembers it" bash -c "grep -q 'Keyring' '$(log_of alice)'"
keys "$pid_a" Return  # the notice
sleep 1

echo "--> lobby chat, a room with chosen rules, joined, both ready"
typed "$pid_a" "hello from alice"
keys "$pid_a" Return
sleep 1
typed "$pid_b" "hi alice"
keys "$pid_b" Return
sleep 1
check "lobby shot" shot "$pid_b" guest lobby
keys "$pid_a" Tab Tab Tab Tab Tab Return  # Create: the rules menu
sleep 1
keys "$pid_a" Return  # the next rule variant
sleep 0.5
check "rules menu in the lobby shot" shot "$pid_a" alice lobby_rules
keys "$pid_a" shift+Tab Return  # Validate
check "the server made the room" wait_for 10 grep -q "alice created room" "$server_log"
sleep 1
check "room shot" shot "$pid_a" alice lobby_room
keys "$pid_b" Tab Tab Tab Down Tab Return  # the room list, its first room, Join
sleep 2.5
keys "$pid_a" Tab Return  # Ready (the focus went back to the room list)
sleep 2.5
keys "$pid_b" Tab Return
check "alice plays" entered alice PlayingNet 30
check "the guest plays" entered guest PlayingNet 30
check "the server started the game" grep -q "Game in room" "$server_log"

echo "--> a game: white (alice, the room's owner) wins in column 1; chat on the way"
sleep 1
white=$pid_a black=$pid_b
play_moves() {  # play_moves <first> <last>: white in column 1, black in column 2
  local move
  for move in $(seq "$1" "$2"); do
    if ((move % 2)); then keys "$white" F1 F1; else keys "$black" F2 F2; fi
    wait_for 10 bash -c "test \$(grep -c 'drops type' '$server_log') -ge $move"
    sleep 1
  done
}
play_moves 1 2
echo "--> carl watches the game from the room list"
keys "$pid_c" Tab Tab Tab Down  # the room list, its first room: its game runs
check "lobby with a game to watch shot" shot "$pid_c" carl lobby_watch
keys "$pid_c" Tab Return  # Watch
check "carl watches" entered carl PlayingNet 30
check "carl got the position so far" wait_for 10 grep -q "Started from a record of 2 moves" "$(log_of carl)"
check "alice sees one watcher" wait_for 10 grep -q "In-Game: 1 watching" "$(log_of alice)"
typed "$pid_c" "go alice"
keys "$pid_c" Return
play_moves 3 6
check "carl got every move since" wait_for 10 bash -c "test \$(grep -c 'Drop counter' '$(log_of carl)') -ge 4"
check "watching shot" shot "$pid_c" carl watching
check "the watcher's chat stays with the watchers" bash -c "! grep -q 'go alice' '$(log_of alice)' '$(log_of guest)'"
typed "$pid_b" "good game"
keys "$pid_b" Return
sleep 0.5
check "network game shot" shot "$pid_b" guest network_game
keys "$white" F1 F1
check "the round ends on both sides" wait_for 20 bash -c "grep -q 'In-Game: Game over\|Send score' '$(log_of alice)'"
sleep 2
check "the guest's chat line reached alice's game" \
  bash -c "cat '$work/alice'/zelvane.1.log '$(log_of alice)' 2>/dev/null | grep -q 'Chat: .*good game'"
click() {  # click <pid> <x> <y>: in the window's 800 x 600 pixels
  focus "$1"
  xdo "$1" mousemove --window "$(window_of "$1")" "$2" "$3" click 1
  sleep 0.3
}
end_game() {  # END GAME, bottom right of the HUD
  focus "$1"
  xdo "$1" mousemove --window "$(window_of "$1")" 733 575 click 1
}
end_game "$pid_a"
check "alice is back in the lobby" entered alice InternetMenu 20 0
check "carl is back in the lobby when the game ends" entered carl InternetMenu 20 1
check "carl is told that the game is over" grep -q "No longer watching the game in room" "$(log_of carl)"
keys "$pid_c" Return  # the notice
check "the guest is told that alice left" wait_for 20 bash -c "grep -q 'The opponent has left the game' '$(log_of guest)'"
keys "$pid_b" Return  # the notice
end_game "$pid_b"
check "the guest is back in the lobby" entered guest InternetMenu 20 0
for who in alice guest; do
  check "$who logged every move once, in order" bash -c "test \"\$(cat '$work/$who'/zelvane.1.log '$(log_of $who)' 2>/dev/null | grep -o 'Drop counter [0-9] in column [0-9]*' | tr '\n' ' ')\" = 'Drop counter 0 in column 1 Drop counter 1 in column 2 Drop counter 0 in column 1 Drop counter 1 in column 2 Drop counter 0 in column 1 Drop counter 1 in column 2 Drop counter 0 in column 1 '"
done
check "carl logged the moves after the position, in order" bash -c "test \"\$(cat '$work/carl'/zelvane.1.log '$(log_of carl)' 2>/dev/null | grep -o 'Drop counter [0-9] in column [0-9]*' | tr '\n' ' ')\" = 'Drop counter 0 in column 1 Drop counter 1 in column 2 Drop counter 0 in column 1 Drop counter 1 in column 2 Drop counter 0 in column 1 '"
check "the server logged every move once, in order" bash -c "test \"\$(grep -o 'drops type [0-9] in column [0-9]*' '$server_log' | tr '\n' ' ')\" = 'drops type 0 in column 0 drops type 1 in column 1 drops type 0 in column 0 drops type 1 in column 1 drops type 0 in column 0 drops type 1 in column 1 drops type 0 in column 0 '"
check "lobby after the game shot" shot "$pid_a" alice lobby_after_game

echo "--> a second game, and the server dies in the middle of it"
click "$pid_a" 690 220  # Create
sleep 1
check "second rules menu shot" shot "$pid_a" alice lobby_rules_again
click "$pid_a" 560 558  # Validate the rules as they stand
check "the server made a second room" wait_for 10 bash -c "test \$(grep -c 'alice created room' '$server_log') -ge 2"
sleep 1
check "second room shot" shot "$pid_b" guest lobby_second_room
click "$pid_b" 120 86  # the room in the list
click "$pid_b" 520 218  # Join
sleep 2.5
click "$pid_a" 520 218  # Ready
sleep 2.5
click "$pid_b" 520 218
check "alice plays again" entered alice PlayingNet 30 1
check "the guest plays again" entered guest PlayingNet 30 1
sleep 1
moves_before=$(grep -c 'drops type' "$server_log")
keys "$white" F4 F4
check "the second game is under way" wait_for 10 bash -c "test \$(grep -c 'drops type' '$server_log') -gt $moves_before"
sleep 1
kill "$server_pid"
wait "$server_pid" 2>/dev/null
server_pid=
for who in alice guest; do
  check "$who's game shows the lost connection" \
    wait_for 20 bash -c "cat '$work/$who'/zelvane.1.log '$(log_of $who)' 2>/dev/null | grep -q 'Chat: <Disconnected>'"
done
sleep 1
check "the lost connection in the game shot" shot "$pid_a" alice connection_lost_in_game
end_game "$pid_a"
end_game "$pid_b"
check "alice is back on the connection screen" entered alice InternetConnexionMenu 20 1
check "the guest is back on the connection screen" entered guest InternetConnexionMenu 20 1
check "the connection screen after the loss shot" shot "$pid_a" alice connection_after_loss
for who in "$pid_a" "$pid_b"; do check "the client still runs" kill -0 "$who"; done
for who in alice guest carl; do
  check "$who has no sanitizer report" bash -c "! grep -qE 'AddressSanitizer|runtime error' '$work/$who/stderr.txt'"
done

echo "--> done: $failures failure(s)"
((failures == 0))
