#!/bin/bash
# keyring_session.sh <platform_test>: runs the keyring tests against a real
# gnome-keyring in a private D-Bus session with a throw-away home, so the
# user's own keyring is never touched.
set -euo pipefail
test_binary=$1
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" || -z "${ZELVANE_KEYRING_SESSION:-}" ]]; then
  export ZELVANE_KEYRING_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT  # the keyring daemon ends with its D-Bus session
export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# As a desktop login does: create and unlock the login keyring, then serve it.
printf 'test-login' | gnome-keyring-daemon --login >/dev/null
gnome-keyring-daemon --start --components=secrets >/dev/null
export ZELVANE_TEST_KEYRING=1
output=$("$test_binary" --gtest_filter='KeyringTest.*' 2>&1) || { echo "$output"; exit 1; }
echo "$output"
# A skip would pass silently: the tests must have run against the keyring.
grep -q '^\[  PASSED  \] 1 test' <<<"$output" && ! grep -q 'SKIPPED' <<<"$output"
