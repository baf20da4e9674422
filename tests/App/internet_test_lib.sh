# Helpers of the window tests that play over the Internet, sourced by them
# after checks.sh: two displays with a window manager, the real server with a
# CA made for the run, game folders of their own, and keys, clicks and
# screenshots on the right client's display.
# The caller sets: binary, server_binary, cert_script, work, here.

xvfb_pid= wm_pid= server_pid= pid_a= pid_b=
internet_cleanup() {
  for p in $pid_a $pid_b $server_pid $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null; done
  [[ -n "${ZELVANE_KEEP:-}" ]] && echo "kept $work" || rm -rf "$work"
}

# start_displays <numbers...>: the first two free displays of these, each with openbox.
start_displays() {
  displays=()
  local n
  for n in "$@"; do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid="$xvfb_pid $!"
    displays+=(":$n")
    ((${#displays[@]} == 2)) && break
  done
  printf '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard><mouse></mouse></openbox_config>\n' \
    >"$work/openbox.xml"
  local d
  for d in "${displays[@]}"; do
    for _ in $(seq 100); do DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=$d openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
    wm_pid="$wm_pid $!"
  done
  export LIBGL_ALWAYS_SOFTWARE=1 DBUS_SESSION_BUS_ADDRESS=disabled:
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# start_server [options...]: the server on $port, logging moves to $server_log.
start_server() {
  "$server_binary" --address 127.0.0.1 --port "$port" --cert "$work/certs/good.pem" --key "$work/certs/good.key" \
    --database "$work/accounts.db" --hash-cost minimal --log-level DEBUG --connections-per-second 50 "$@" \
    >>"$server_log" 2>&1 &
  server_pid=$!
  wait_for 20 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null
}

# make_client <name> [port]: a game folder of its own with settings that point at the server.
make_client() {
  local dir=$work/$1
  mkdir -p "$dir/home" && cp "$binary" "$dir/zelvane" && ln -s "$(cd "$(dirname "$binary")" && pwd)/media" "$dir/media"
  printf '"/Game/RunCount" "20"\n"/Game/Internet/ServerHost" "localhost"\n"/Game/Internet/ServerAddress" ""\n"/Game/Internet/ServerPort" "%s"\n"/Grid/Render3D" "false"\n' \
    "${2:-$port}" >"$dir/config.cfg"
  if [[ -n "${ZELVANE_LANGUAGE:-}" ]]; then printf '"/Language" "%s"\n' "$ZELVANE_LANGUAGE" >>"$dir/config.cfg"; fi
}
start_client() {  # start_client <name> <display>: prints the pid
  local dir=$work/$1
  echo "$2" >"$dir/display"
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
logged() {  # logged <client> <text> [seconds]: waits for the text in the client's log
  wait_for "${3:-20}" bash -c "cat '$work/$1'/zelvane.1.log '$(log_of "$1")' 2>/dev/null | grep -qF -- '$2'"
}
display_of() { if [[ $1 == "$pid_a" ]]; then echo "${displays[0]}"; else echo "${displays[1]}"; fi; }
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
click() {  # click <pid> <x> <y>: in the window's 800 x 600 pixels
  focus "$1"
  xdo "$1" mousemove --window "$(window_of "$1")" "$2" "$3" click 1
  sleep 0.3
}
end_game() { click "$1" 733 575; }  # END GAME, bottom right of the HUD
shot() {  # shot <pid> <client> <name>: fails unless a new screenshot was taken
  local before file
  before=$(ls "$work/$2"/ScreenShot*.ppm 2>/dev/null | wc -l)
  keys "$1" F9
  wait_for 5 bash -c "test \$(ls '$work/$2'/ScreenShot*.ppm 2>/dev/null | wc -l) -gt $before" || return 1
  sleep 0.5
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
# moves_in <client>: the client's drops as "<type>:<column>" words, in order.
moves_in() { all_logs "$1" | grep -o 'Drop counter [0-9] in column [0-9]*' | sed 's/Drop counter \([0-9]\) in column \([0-9]*\)/\1:\2/' | tr '\n' ' '; }
server_moves() { grep -o 'drops type [0-9] in column [0-9]*' "$server_log" | sed 's/drops type \([0-9]\) in column \([0-9]*\)/\1:\2/' | tr '\n' ' '; }
