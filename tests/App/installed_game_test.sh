#!/usr/bin/env bash
# The game as a user gets it from an installation: it is installed into a
# temporary prefix (or, given "--installed <prefix>", found already installed
# there, as CI does with the Debian package), its desktop entry and metainfo
# are validated, and the installed program is run from another working
# folder under its own virtual display until its log says it reached the main
# menu. It must find its media and books in <prefix>/share/zelvane and write
# nothing below the prefix: its log goes to the user's state folder.
# Usage: installed_game_test.sh <build folder> | --installed <prefix>
set -uo pipefail
work=$(mktemp -d)
xvfb_pid= game_pid=
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/checks.sh"

if [[ ${1:-} == --installed ]]; then
  prefix=$2
  watched=("$prefix/bin" "$prefix/share/zelvane")  # a system prefix holds much else
else
  prefix=$work/prefix
  cmake --install "$1" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
  watched=("$prefix")
fi
game=$prefix/bin/zelvane
echo "--> the installed files"
for file in bin/zelvane bin/zelvane-server bin/zelvane-solve share/zelvane/media/locale.json \
  share/zelvane/OpeningBook-Classic.dat share/zelvane/icon.bmp \
  share/applications/org.zelvane.Zelvane.desktop share/metainfo/org.zelvane.Zelvane.metainfo.xml \
  share/icons/hicolor/48x48/apps/zelvane.png share/icons/hicolor/256x256/apps/zelvane.png \
  share/icons/hicolor/scalable/apps/zelvane.svg share/man/man6/zelvane.6.gz \
  share/man/man6/zelvane-solve.6.gz share/man/man8/zelvane-server.8.gz; do
  check "$file is installed" test -s "$prefix/$file"
done
check "the desktop entry is valid" desktop-file-validate "$prefix/share/applications/org.zelvane.Zelvane.desktop"
check "the metainfo is valid" appstreamcli validate --no-net --pedantic \
  "$prefix/share/metainfo/org.zelvane.Zelvane.metainfo.xml"
check "the solver runs" bash -c "echo 4453 | '$prefix/bin/zelvane-solve' | grep -qE '^4453 (win|draw|loss)$'"

echo "--> the installed game, started from another folder, reaches its main menu"
for n in $(seq 140 170); do [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]] && break; done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$n LIBGL_ALWAYS_SOFTWARE=1 HOME=$work/home
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_DATA_DIRS
wait_for 20 xdpyinfo >/dev/null 2>&1
mkdir -p "$HOME/.config/Zelvane" "$work/elsewhere"
printf '"/Game/RunCount" "20"\n' >"$HOME/.config/Zelvane/config.cfg"  # no splash
before=$(find "${watched[@]}" -printf '%p %s %T@\n' | sort)
log=$HOME/.local/state/Zelvane/zelvane.log
(cd "$work/elsewhere" && exec "$game" >"$work/stdout.txt" 2>"$work/stderr.txt") &
game_pid=$!
check "the main menu is reached" wait_for 90 grep -qsF "Entered MainMenu state." "$log"
check "the media come from the data folder" grep -qF "Data folder: $prefix/share/zelvane/" "$log"
kill -TERM "$game_pid" 2>/dev/null
wait_for 30 bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid"
check "the game ends cleanly" test $? -eq 0
game_pid=
after=$(find "${watched[@]}" -printf '%p %s %T@\n' | sort)
check "nothing was written below the prefix" test "$before" == "$after"
check "nothing was written in the working folder" test -z "$(ls -A "$work/elsewhere")"
if ((failures > 0)); then
  echo "--- log:" >&2
  tail -n 40 "$log" >&2 2>/dev/null
  tail -n 20 "$work/stderr.txt" >&2
  exit 1
fi
echo "All installed-game checks passed."
