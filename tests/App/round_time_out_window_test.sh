#!/usr/bin/env bash
# A round time-out in a network game between two real clients and the real
# server, when the two clients' clocks disagree: the guest reaches the
# server through a proxy (made here) that holds back everything the server
# sends it by two seconds, so it enters the game late, and a notice of the
# operator opens its message box during the limit, which stops its clocks.
# White (alice) lets her 10-second round run out: both clients count the
# time-out once, the next round starts with Black on both, and Black's move
# reaches alice and the server. Screenshots go to $ZELVANE_SHOTS when set.
# Usage: round_time_out_window_test.sh <zelvane binary> <zelvane-server binary> <cert script>
set -uo pipefail
binary=$1 server_binary=$2 cert_script=$3
source "$(dirname "$0")/internet_test_lib.sh"
proxy_pid=
trap 'kill $proxy_pid 2>/dev/null; internet_session_end' EXIT
internet_session_start 141 169

echo "--> the server, and a proxy that delays what it sends by 2 s"
check "the server starts" start_server
proxy_port=$(free_port)
python3 - "$proxy_port" "$port" 2.0 <<'PY' &
import asyncio, sys, time
listen, target, delay = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])

async def pipe(reader, writer, hold):
    # Each chunk leaves `hold` seconds after it came, in order.
    queue = asyncio.Queue()
    async def read():
        while data := await reader.read(65536):
            await queue.put((time.monotonic() + hold, data))
        await queue.put((0, b""))
    async def write():
        while True:
            due, data = await queue.get()
            if not data:
                break
            await asyncio.sleep(max(0, due - time.monotonic()))
            writer.write(data)
            await writer.drain()
        writer.close()
    await asyncio.gather(read(), write(), return_exceptions=True)

async def client(c_reader, c_writer):
    s_reader, s_writer = await asyncio.open_connection("127.0.0.1", target)
    await asyncio.gather(pipe(c_reader, s_writer, 0), pipe(s_reader, c_writer, delay), return_exceptions=True)

async def main():
    server = await asyncio.start_server(client, "127.0.0.1", listen)
    async with server:
        await server.serve_forever()

asyncio.run(main())
PY
proxy_pid=$!
check "the proxy listens" wait_for 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$proxy_port" 2>/dev/null

limit='"/Game/Rules/RoundTimeLimit" "10"
"/Game/Rules/TurnTimeLimit" "0"
'
make_client alice "$port" "$limit"
make_client guest "$proxy_port" "$limit"
launch alice "${displays[0]}"
alice=$launched
launch guest "${displays[1]}"
guest=$launched

echo "--> both log in as guests; alice makes a room with a 10 s round, the other joins"
keys "$alice" Down Return
check "alice: connection screen" entered alice InternetConnexionMenu 10
keys "$alice" Tab Tab Tab Tab Return
check "alice is in the lobby" entered alice InternetMenu 20
keys "$guest" Down Return
check "guest: connection screen" entered guest InternetConnexionMenu 10
keys "$guest" Tab Tab Tab Tab Return
check "the guest is in the lobby" entered guest InternetMenu 30
sleep 1
keys "$alice" Tab Tab Tab Tab Tab Return  # Create: the rules menu, with the limits of config.cfg
sleep 1
keys "$alice" shift+Tab Return  # Validate
check "the server made the room" wait_for 10 grep -q "created room" "$server_log"
sleep 3
keys "$guest" Tab Tab Tab Down Tab Return  # the room list, its first room, Join
sleep 4
keys "$alice" Tab Return  # Ready
sleep 4
keys "$guest" Tab Return
check "alice plays" entered alice PlayingNet 30
check "the guest plays" entered guest PlayingNet 30

echo "--> during the limit, a notice opens the message boxes; alice closes hers at once"
sleep 1
"$server_binary" --database "$work/accounts.db" admin notice "The server restarts tonight." ||
  check "the notice is given" false
check "alice shows the notice" wait_for 10 bash -c "cat '$work/alice'/zelvane.1.log '$(log_of alice)' 2>/dev/null | grep -q 'The server restarts tonight'"
keys "$alice" Return
check "the guest shows the notice" wait_for 10 bash -c "cat '$work/guest'/zelvane.1.log '$(log_of guest)' 2>/dev/null | grep -q 'The server restarts tonight'"
check "the guest's message box shot" console_shot "$guest" guest guest_notice_during_the_limit
sleep 5
keys "$guest" Return

echo "--> the time-out counts once on both, and Black starts the next round on both"
for who in alice guest; do
  check "$who counts the round time-out" wait_for 30 bash -c "test \$(cat '$work/$who'/zelvane.1.log '$(log_of $who)' 2>/dev/null | grep -c 'In-Game: Round time-out.') -eq 1"
done
check "alice sends the score" wait_for 5 bash -c "grep -q 'Send score -1 for whites, 0 for blacks' '$(log_of alice)'"
check "the guest sends the same score" wait_for 5 bash -c "grep -q 'Send score -1 for whites, 0 for blacks' '$(log_of guest)'"
sleep 5  # the pause after a time-out, and the guest's late view of it
check "the time-out on alice's side shot" shot "$alice" alice alice_after_time_out
check "the time-out on the guest's side shot" shot "$guest" guest guest_after_time_out
moves=$(grep -c 'drops type' "$server_log")
keys "$guest" F3 F3
check "the server takes Black's move" wait_for 10 bash -c "test \$(grep -c 'drops type 1 in column 2' '$server_log') -gt $moves"
check "alice sees Black's move" wait_for 10 bash -c "grep -q 'Drop counter 1 in column 3' '$(log_of alice)'"
check "the server refused nothing" bash -c "! grep -qE 'out of turn|illegal move|reports another score|did not move in time' '$server_log'"
check "the move on alice's side shot" shot "$alice" alice alice_black_moved
for who in alice guest; do
  check "$who has no sanitizer report" bash -c "! grep -qE 'AddressSanitizer|runtime error' '$work/$who/stderr.txt'"
done

echo "--> done: $failures failure(s)"
((failures == 0))
