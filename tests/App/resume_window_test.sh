#!/usr/bin/env bash
# A network game that survives a dropped connection: two real clients and the
# real server under Xvfb, the guest's connection going through a TCP proxy
# written here. Mid-game the proxy swallows all traffic for 10 s, then cuts
# the connection and refuses new ones for a moment: the guest's client shows
# that it reconnects, comes back as the same guest with the move it missed,
# and both finish the game; every move is in the server's log and in both
# clients' logs once, in order. In a second game the guest stays away longer
# than the server's grace (a short --resume-grace keeps the test short): alice
# wins by forfeit and both end in the lobby. Screenshots go to $ZELVANE_SHOTS
# when it is set; ZELVANE_TEST_DISPLAYS="<first> <last>" is the range of displays to use.
# Usage: resume_window_test.sh <zelvane binary> <zelvane-server binary> <cert script>
set -uo pipefail
binary=$1 server_binary=$2 cert_script=$3
source "$(dirname "$0")/internet_test_lib.sh"  # sets $work, $port, $server_log, $displays
proxy_pid=
trap 'kill $proxy_pid 2>/dev/null; internet_session_end' EXIT
grace=12

# shellcheck disable=SC2086
internet_session_start ${ZELVANE_TEST_DISPLAYS:-200 230}

logged() {  # logged <client> <text> [seconds]: waits for the text in the client's log
  wait_for "${3:-20}" bash -c "cat '$work/$1'/zelvane.1.log '$(log_of "$1")' 2>/dev/null | grep -qF -- '$2'"
}
click() {  # click <pid> <x> <y>: in the window's 800 x 600 pixels
  focus "$1"
  xdo "$1" mousemove --window "$(window_of "$1")" "$2" "$3" click 1
  sleep 0.3
}
end_game() { click "$1" 733 575; }  # END GAME, bottom right of the HUD
new_shot() {  # new_shot <pid> <client> <name>: fails unless F9 made a new screenshot
  local before
  before=$(ls "$work/$2"/ScreenShot*.ppm 2>/dev/null | wc -l)
  keys "$1" F9
  wait_for 5 bash -c "test \$(ls '$work/$2'/ScreenShot*.ppm 2>/dev/null | wc -l) -gt $before" && save_shot "$2" "$3"
}
# moves_in <client>, server_moves: the drops as "<type>:<column>" words, in order.
moves_in() { all_logs "$1" | grep -o 'Drop counter [0-9] in column [0-9]*' | sed 's/Drop counter \([0-9]\) in column \([0-9]*\)/\1:\2/' | tr '\n' ' '; }
server_moves() { grep -o 'drops type [0-9] in column [0-9]*' "$server_log" | sed 's/drops type \([0-9]\) in column \([0-9]*\)/\1:\2/' | tr '\n' ' '; }

echo "--> the server (seats kept $grace s) and a proxy in front of it for the guest"
proxy_port=$(free_port)
check "the server starts" start_server --resume-grace "$grace"
# The proxy: "pass" relays, "drop" swallows both ways, "refuse" cuts every
# connection and refuses new ones, as the word in $mode_file says.
mode_file=$work/proxy.mode
echo pass >"$mode_file"
cat >"$work/proxy.py" <<'PROXY'
import selectors, socket, sys
listen_port, target_port, mode_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
sel = selectors.DefaultSelector()
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", listen_port))
server.listen(16)
sel.register(server, selectors.EVENT_READ)
peers = {}
def mode():
    try:
        with open(mode_file) as f:
            return f.read().strip()
    except OSError:
        return "pass"
def close(s):
    for x in (s, peers.pop(s, None)):
        if x is not None:
            peers.pop(x, None)
            try:
                sel.unregister(x)
            except (KeyError, ValueError):
                pass
            x.close()
last = "pass"
while True:
    now = mode()
    if now == "refuse" and last != "refuse":
        for s in list(peers):
            close(s)
    last = now
    for key, _ in sel.select(0.05):
        s = key.fileobj
        if s is server:
            client, _ = server.accept()
            if now == "refuse":
                client.close()
                continue
            upstream = socket.create_connection(("127.0.0.1", target_port))
            peers[client], peers[upstream] = upstream, client
            for x in (client, upstream):
                sel.register(x, selectors.EVENT_READ)
            continue
        if s not in peers:
            continue
        try:
            data = s.recv(65536)
        except OSError:
            data = b""
        if not data:
            close(s)
        elif now != "drop":
            try:
                peers[s].sendall(data)
            except OSError:
                close(s)
PROXY
python3 "$work/proxy.py" "$proxy_port" "$port" "$mode_file" &
proxy_pid=$!
check "the proxy listens" wait_for 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$proxy_port" 2>/dev/null

make_client alice
make_client guest "$proxy_port"
launch alice "${displays[0]}"
pid_a=$launched
launch guest "${displays[1]}"
pid_b=$launched

echo "--> alice logs in with an account, the other as a guest through the proxy"
keys "$pid_a" Down Return
check "alice: connection screen" entered alice InternetConnexionMenu 10
typed "$pid_a" alice
keys "$pid_a" Tab
typed "$pid_a" secret1
keys "$pid_a" Return
check "alice is in the lobby" entered alice InternetMenu 20
keys "$pid_a" Return  # the keyring notice
keys "$pid_b" Down Return
check "guest: connection screen" entered guest InternetConnexionMenu 10
keys "$pid_b" Tab Tab Tab Tab Return
check "the guest is in the lobby" entered guest InternetMenu 20
guest_name=$(grep -o 'logged in as Guest[0-9]*' "$server_log" | head -n1 | cut -d' ' -f4)
check "the guest has a name" test -n "$guest_name"
sleep 1

start_game() {  # start_game <times PlayingNet was entered before>
  click "$pid_a" 690 220  # Create
  sleep 1
  click "$pid_a" 560 558  # Validate the rules as they stand
  check "the server made a room" wait_for 10 bash -c "test \$(grep -c 'alice created room' '$server_log') -gt $1"
  sleep 1
  click "$pid_b" 120 86   # the room in the list
  click "$pid_b" 520 218  # Join
  sleep 2.5
  click "$pid_a" 520 218  # Ready
  sleep 2.5
  click "$pid_b" 520 218
  check "alice plays" entered alice PlayingNet 30 "$1"
  check "the guest plays" entered guest PlayingNet 30 "$1"
  sleep 1
}
server_drops() { grep -c 'drops type' "$server_log"; }
moves_seen() { test "$(moves_in "$1" | wc -w)" -eq "$2"; }  # moves_seen <client> <count>
server_took() { test "$(server_drops)" -ge "$1"; }
away_told() { test "$(all_logs alice | grep -cF "$guest_name lost the connection")" -ge "$1"; }
move() {  # move <pid> <F key> <moves on the server after it>
  keys "$1" "$2" "$2"
  check "the server took move $3" wait_for 15 bash -c "test \$(grep -c 'drops type' '$server_log') -ge $3"
  sleep 1
}

echo "--> a game: the guest's traffic swallowed for 10 s, then cut; alice moves meanwhile"
start_game 0
move "$pid_a" F1 1
move "$pid_b" F2 2
echo drop >"$mode_file"
sleep 0.5
move "$pid_a" F3 3  # the guest never hears of it
sleep 8.5
echo refuse >"$mode_file"
check "the guest notices the loss" logged guest "Lost the connection to the game server" 10
check "alice is told that the guest is away" logged alice "$guest_name lost the connection; waiting $grace s" 10
check "the guest's reconnecting screen shot" new_shot "$pid_b" guest resume_reconnecting
check "alice's waiting screen shot" new_shot "$pid_a" alice resume_opponent_away
echo pass >"$mode_file"
check "the guest comes back as itself" logged guest "Reconnected to the game server as $guest_name." 20
check "the server gave the guest its seat back" wait_for 10 grep -q "resumed as $guest_name" "$server_log"
check "the guest plays the move it missed" logged guest "1 missed move(s) to play, 0 to send again" 10
check "alice is told that the guest is back" logged alice "$guest_name is back." 10
sleep 1.5
check "the guest's resumed game shot" new_shot "$pid_b" guest resume_resumed
move "$pid_b" F2 4
move "$pid_a" F1 5
move "$pid_b" F2 6
move "$pid_a" F3 7

echo "--> the guest's winning move is lost in a second cut, and so is its first of the next round"
echo drop >"$mode_file"
sleep 0.5
keys "$pid_b" F2 F2  # four in column 2: the round is the guest's
check "the round ends for the guest alone" logged guest "In-Game: Game over." 20
sleep 1.5
keys "$pid_b" F4 F4  # the guest starts the next round
check "the guest played in the next round" wait_for 5 moves_seen guest 9
echo refuse >"$mode_file"
check "alice is told that the guest is away again" wait_for 10 away_told 2
sleep 1
echo pass >"$mode_file"
check "the guest sends its two lost moves again" logged guest "0 missed move(s) to play, 2 to send again" 30
check "the server took both" wait_for 15 server_took 9
check "the round ends for alice" logged alice "In-Game: Game over." 20
check "alice played the guest's first move of the next round" wait_for 10 moves_seen alice 9
sleep 1.5
move "$pid_a" F5 10
check "the guest saw alice's answer" wait_for 10 moves_seen guest 10
for who in alice guest; do
  check "$who logged every move once, in order" test "$(moves_in $who)" = "0:1 1:2 0:3 1:2 0:1 1:2 0:3 1:2 1:4 0:5 "
done
check "the server logged every move once, in order" test "$(server_moves)" = "0:0 1:1 0:2 1:1 0:0 1:1 0:2 1:1 1:3 0:4 "
check "the guest kept its place in the game" bash -c "! grep -qh 'do not follow this game' '$work'/guest/zelvane*.log"

echo "--> the guest resigns with the HUD's button, which asks first"
resign() { click "$pid_b" 750 315; }
resign
check "the guest's button asks again" logged guest "Resign asks for a second click" 5
check "the guest's resign confirmation shot" new_shot "$pid_b" guest resign_confirm
check "one click does not resign" bash -c "! grep -q 'resigns' '$server_log'"
resign
check "the server took the resignation" wait_for 10 grep -q "$guest_name resigns" "$server_log"
check "alice is told that the guest resigned" logged alice "In-Game: $guest_name resigned." 10
check "alice is back in the room" entered alice InternetMenu 20 1
check "the guest is back in the room" entered guest InternetMenu 20 1
sleep 1
for p in "$pid_a" "$pid_b"; do
  keys "$p" Return  # the notice
  click "$p" 690 220  # Leave the room
done
sleep 1

echo "--> a second game: the guest stays away longer than the grace"
start_game 1
move "$pid_a" F4 11
echo drop >"$mode_file"
sleep 3
echo refuse >"$mode_file"
check "alice is told that the guest is away a third time" wait_for 10 away_told 3
check "alice wins by forfeit" logged alice "$guest_name did not come back and forfeits." $((grace + 10))
check "the server ended the game" grep -q "$guest_name did not come back and forfeits" "$server_log"
keys "$pid_a" Return  # the notice
check "alice is back in the lobby after the forfeit" entered alice InternetMenu 20 2
sleep 1
check "alice's lobby after the forfeit shot" new_shot "$pid_a" alice resume_forfeit
sleep 3
echo pass >"$mode_file"
check "the guest logs in afresh" logged guest "(the seat was lost)" 40
check "the guest is told in its own words" logged guest "*** The server no longer kept your seat" 10
check "the server's wording of the refusal is not shown" bash -c "! grep -qh '\*\*\* This resume token' '$work'/guest/zelvane*.log"
sleep 1
keys "$pid_b" Return  # the notice
check "the guest is back in the lobby" entered guest InternetMenu 20 2
sleep 1
check "the guest's lobby after the lost seat shot" new_shot "$pid_b" guest resume_seat_lost
for who in "$pid_a" "$pid_b"; do check "the client still runs" kill -0 "$who"; done
for who in alice guest; do
  check "$who has no sanitizer report" bash -c "! grep -qE 'AddressSanitizer|runtime error' '$work/$who/stderr.txt'"
done

echo "--> done: $failures failure(s)"
((failures == 0))
