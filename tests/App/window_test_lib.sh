# Shared set-up of the scripts that drive the real game in a real window:
# a display of their own with a window manager, waiting, the game's window,
# keys, and the game's PPM screenshots turned into PNG files.
# Source it, then call window_session_start; the caller's EXIT trap should
# call window_session_end.
#   window_session_start <first display> <last display>
# sets $work (a temporary folder) and exports DISPLAY, HOME and
# LIBGL_ALWAYS_SOFTWARE. A caller keeps the game's process id in $game_pid.

window_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work= xvfb_pid= wm_pid= game_pid=

# The manager's key bindings are off: the game must see Alt+F4 itself.
window_session_start() {
  local n
  work=$(mktemp -d)
  for n in $(seq "$1" "$2"); do [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]] && break; done
  Xvfb ":$n" -screen 0 "${ZELVANE_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  printf '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard><mouse></mouse></openbox_config>\n' \
    >"$work/openbox.xml"
  openbox --config-file "$work/openbox.xml" >/dev/null 2>&1 &
  wm_pid=$!
  export LIBGL_ALWAYS_SOFTWARE=1 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
  mkdir -p "$HOME"
}

window_session_end() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n $work ]] && rm -rf "$work"
}

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"  # check, wait_for

window_id() { xdotool search --name '^Zelvane$' 2>/dev/null | head -n1; }
has_window() { test -n "$(window_id)"; }
key() { xdotool key --delay 60 "$@"; }
console() {  # console <line>: runs a line in the in-game console (opened and closed again)
  key grave
  sleep 0.3
  xdotool type --delay 15 "$1"
  key Return grave
  sleep 0.3
}

# ppm_to_png <ppm> <png> [width]: a screenshot of the game as PNG, scaled
# down to `width` pixels when given.
ppm_to_png() {
  mkdir -p "$(dirname "$2")" && python3 "$window_lib_dir/ppm2png.py" "$@"
}
