#!/usr/bin/env bash
# The Windows zip holds what a player needs (zelvane.exe, the media, the book,
# README.txt, LICENSE.txt), and every program or DLL in it imports only DLLs
# that come with Windows or that the zip itself holds.
# Usage: zip_imports_test.sh <zelvane-<version>-win64.zip>
set -uo pipefail
zip=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../App/checks.sh"  # check

# The DLLs of a Windows installation that the game and its libraries may use.
system_dlls="advapi32 bcrypt cfgmgr32 comdlg32 crypt32 dbghelp dinput8 dwmapi dxgi gdi32 hid imm32 kernel32 msvcrt ole32
  oleaut32 opengl32 setupapi shell32 shlwapi user32 userenv uxtheme version winmm ws2_32"

unzip -q "$zip" -d "$work" || { echo "FAIL: cannot unpack $zip" >&2; exit 1; }
top=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
for f in zelvane.exe icon.bmp README.txt LICENSE.txt OpeningBook-Classic.dat media/locale.json; do
  check "the zip holds $f" test -s "$top/$f"
done
check "the media folder is complete" test "$(find "$top/media" -type f | wc -l)" -gt 20
check "LICENSE.txt names the libraries built in" grep -q '==== openssl' "$top/LICENSE.txt"

shipped=$(find "$top" -iname '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z')
programs=$(find "$top" -iname '*.exe' -o -iname '*.dll')
for program in $programs; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  check "$(basename "$program") imports DLLs" test -n "$imports"
  for dll in $imports; do
    base=${dll%.dll}
    if [[ " $(echo $system_dlls) " != *" $base "* ]] && ! grep -qx "$dll" <<<"$shipped"; then
      echo "FAIL: $(basename "$program") imports $dll, neither a Windows DLL nor in the zip" >&2
      failures=$((failures + 1))
    fi
  done
done
check "zelvane.exe is a console program (its console shows the log)" \
  bash -c "x86_64-w64-mingw32-objdump -p '$top/zelvane.exe' | grep -q 'Subsystem.*(Windows CUI)'"
exit $((failures > 0))
