#!/usr/bin/env bash
# Frame rate of the real game while the computer plays itself on the 3D grid
# with reflections and particles, under a virtual display and Mesa's software
# renderer. Gallium's frame counter (GALLIUM_HUD, hidden) is dumped every
# quarter second; the game's process time is read from /proc over the same
# span. Prints the median and 10th percentile frame rate and the process CPU
# time a frame.
# Usage: play_fps_bench.sh <zelvane binary> [width height [seconds [extra config lines]]]
# ZELVANE_BENCH_DISPLAYS ("first last", default "171 199") chooses the display.
# ZELVANE_BENCH_SWEEP=0 leaves the pointer still (the grid then holds still
# between moves) instead of sweeping it over the window.
set -uo pipefail
binary=$1 width=${2:-800} height=${3:-600} seconds=${4:-20} extra=${5:-}
source "$(dirname "$0")/../../tests/App/window_test_lib.sh"
trap window_session_end EXIT
# shellcheck disable=SC2086
ZELVANE_XVFB_SCREEN=1920x1200x24 window_session_start ${ZELVANE_BENCH_DISPLAYS:-171 199}
media=$(cd "$(dirname "$binary")" && pwd)/media
game=$work/game hud=$work/hud
mkdir -p "$game" "$hud" && cp "$binary" "$game/zelvane" && ln -s "$media" "$game/media"
log=$game/zelvane.log
printf '"/Game/RunCount" "20"\n"/Game/Local/Player1Type" "1"\n"/Game/Local/Player2Type" "1"\n' >"$game/config.cfg"
printf '"/Video/ScreenWidth" "%s"\n"/Video/ScreenHeight" "%s"\n"/Grid/Render3D" "1"\n' "$width" "$height" \
  >>"$game/config.cfg"
printf '"/Grid/Reflect" "1"\n"/Grid/Particles" "1"\n"/Audio/SfxVolume" "0"\n"/Audio/MusicVolume" "0"\n%b' \
  "$extra" >>"$game/config.cfg"
entered() { grep -qF "Entered $1 state." "$log" 2>/dev/null; }

(cd "$game" && GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=0.25 GALLIUM_HUD_DUMP_DIR=$hud \
  exec ./zelvane >/dev/null 2>&1) &
game_pid=$!
wait_for 60 entered MainMenu || { echo "the main menu did not show" >&2; tail -5 "$log" >&2; exit 1; }
xdotool windowfocus --sync "$(window_id)" 2>/dev/null
sleep 0.5
key Return && wait_for 20 entered LocalMenu || exit 1
key shift+Tab Return && wait_for 20 entered RulesMenu || exit 1
key shift+Tab Return && wait_for 30 entered PlayingLocal || exit 1
# The pointer sweeps over the window so that the grid tilts, as in play.
sleep 2
sweep_pid=
if [[ ${ZELVANE_BENCH_SWEEP:-1} != 0 ]]; then
  (while true; do
    for x in $(seq 0 97 "$width"); do
      xdotool mousemove --window "$(window_id)" "$x" $((height / 3)) 2>/dev/null
      sleep 0.2
    done
  done) &
  sweep_pid=$!
fi
# Every second: the frames Gallium counted and the process time spent.
python3 - "$hud/fps" "/proc/$game_pid/stat" "$seconds" "$(getconf CLK_TCK)" <<'PY'
import sys, time
fps_file, stat_file, seconds, hz = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
def lines():
    return [float(l.split()[-1]) for l in open(fps_file) if l.strip()]
def ticks():
    f = open(stat_file).read().rsplit(')', 1)[1].split()
    return int(f[11]) + int(f[12])
rates, costs = [], []
seen, before = len(lines()), ticks()
for _ in range(seconds):
    time.sleep(1.0)
    now_lines, now_ticks = lines(), ticks()
    new = now_lines[seen:]
    seen = len(now_lines)
    rates += new
    frames = sum(new) * 0.25
    if frames > 0:
        costs.append((now_ticks - before) * 1000.0 / hz / frames)
    before = now_ticks
rates.sort(); costs.sort()
if not rates or not costs:
    sys.exit("no frame counts")
p = lambda v, q: v[min(len(v) - 1, int(q * len(v)))]
print(f"wall: median {p(rates, 0.5):.1f} fps, p10 {p(rates, 0.1):.1f} fps ({len(rates)} quarter seconds); "
      f"process cpu a frame: median {p(costs, 0.5):.2f} ms, p90 {p(costs, 0.9):.2f} ms "
      f"(p10 frame rate on a free core: {1000.0 / p(costs, 0.9):.0f} fps)")
PY
if [[ -n $sweep_pid ]]; then kill "$sweep_pid" 2>/dev/null; fi
