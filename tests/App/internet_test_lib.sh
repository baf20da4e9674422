# Shared set-up of the scripts that play on the Internet screens with real
# game windows: one display per client (so that keys reach the right window),
# the real server with a CA made for the run, game folders of their own, and
# keys, text and screenshots per client. Source it after setting
#   binary, server_binary, cert_script
# and call internet_session_start; the caller's EXIT trap calls
# internet_session_end. Sets $work, $port, $server_log, $displays.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
xvfb_pid= wm_pid= server_pid= client_pids=
declare -A client_display=()
source "$here/checks.sh"  # check, wait_for

internet_session_end() {
  for p in $client_pids $server_pid $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null; done
  [[ -n "${ZELVANE_KEEP:-}" ]] && echo "kept $work" || rm -rf "$work"
}

# internet_session_start <first display> <last display> [count]: that many displays (2 by default) with a window
# manager each.
internet_session_start() {
  displays=()
  local n d
  for n in $(seq "$1" "$2"); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid="$xvfb_pid $!"
    displays+=(":$n")
    ((${#displays[@]} == ${3:-2})) && break
  done
  printf '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard><mouse></mouse></openbox_config>\n' \
    >"$work/openbox.xml"
  for d in "${displays[@]}"; do
    for _ in $(seq 100); do DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=$d openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
    wm_pid="$wm_pid $!"
  done
  export LIBGL_ALWAYS_SOFTWARE=1 DBUS_SESSION_BUS_ADDRESS=disabled:
  bash "$cert_script" "$work/certs" >/dev/null 2>&1 || { echo "FAIL: certificates" >&2; exit 1; }
  port=$(free_port)
  server_log=$work/server.log
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

start_server() {  # start_server [more options of the server]
  "$server_binary" --address 127.0.0.1 --port "$port" --cert "$work/certs/good.pem" --key "$work/certs/good.key" \
    --database "$work/accounts.db" --hash-cost minimal --log-level DEBUG --connections-per-second 50 "$@" \
    >>"$server_log" 2>&1 &
  server_pid=$!
  wait_for 20 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null
}

# make_client <name> [port] [extra config lines]: a game folder of its own with settings that point at the server.
make_client() {
  local dir=$work/$1
  local media
  media=$(cd "$(dirname "$binary")" && pwd)/media
  mkdir -p "$dir/home" && cp "$binary" "$dir/zelvane" && ln -s "$media" "$dir/media"
  printf '"/Game/RunCount" "20"\n"/Game/Internet/ServerHost" "localhost"\n"/Game/Internet/ServerAddress" ""\n"/Game/Internet/ServerPort" "%s"\n"/Grid/Render3D" "false"\n%s' \
    "${2:-$port}" "${3:-}" >"$dir/config.cfg"
  if [[ -n "${ZELVANE_LANGUAGE:-}" ]]; then printf '"/Language" "%s"\n' "$ZELVANE_LANGUAGE" >>"$dir/config.cfg"; fi
}
# start_client <name> <display>: prints the pid; the caller adds it to $client_pids.
start_client() {
  local dir=$work/$1
  (cd "$dir" && DISPLAY=$2 HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config exec ./zelvane --ca_file="$work/certs/ca.pem" \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
  echo $!
}
log_of() { echo "$work/$1/zelvane.log"; }
# all_logs <client>: the rotated log then the current one (the log rolls over at DEBUG's volume).
all_logs() { cat "$work/$1"/zelvane.1.log "$work/$1/zelvane.log" 2>/dev/null; }
entered() {  # entered <client> <state> [seconds] [times before]
  wait_for "${3:-20}" bash -c "test \$(cat '$work/$1'/zelvane.1.log '$(log_of "$1")' 2>/dev/null | grep -cF 'Entered $2 state.') -gt ${4:-0}"
}
xdo() {  # xdo <pid> <xdotool arguments...>: on that client's display
  local d=${client_display[$1]}
  shift
  DISPLAY=$d xdotool "$@"
}
window_of() { xdo "$1" search --pid "$1" --name '^Zelvane$' 2>/dev/null | head -n1; }
has_window_of() { test -n "$(window_of "$1")"; }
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
  save_shot "$2" "$3"
}
# console_shot <pid> <client> <name>: through the console, which takes keys even while a message box has them.
console_shot() {
  keys "$1" grave
  sleep 0.3
  xdo "$1" type --delay 15 'ScreenShot'
  xdo "$1" key Return grave
  save_shot "$2" "$3"
}
save_shot() {  # save_shot <client> <name>: the newest screenshot of that client, as PNG
  sleep 1
  local file
  file=$(ls -t "$work/$1"/ScreenShot*.ppm 2>/dev/null | head -n1)
  [[ -n "$file" && -n "${ZELVANE_SHOTS:-}" ]] && mkdir -p "$ZELVANE_SHOTS" &&
    python3 "$here/ppm2png.py" "$file" "$ZELVANE_SHOTS/$2.png"
  [[ -n "$file" ]]
}
bind_shots() {
  keys "$1" grave
  sleep 0.3
  xdo "$1" type --delay 15 'Bind F9 "ScreenShot"'
  xdo "$1" key Return grave
  sleep 0.3
}
# launch <name> <display>: starts that client, waits for its main menu and binds F9 to screenshots; sets $launched.
launch() {
  launched=$(start_client "$1" "$2")
  client_pids="$client_pids $launched"
  client_display[$launched]=$2
  check "$1's window opens" wait_for 60 has_window_of "$launched"
  check "$1 reaches the main menu" entered "$1" MainMenu 60
  sleep 1
  bind_shots "$launched"
}
