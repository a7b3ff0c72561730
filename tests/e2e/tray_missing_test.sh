#!/usr/bin/env bash
# Ekranix.exe started while there is no notification area at all: the desktop's shell (Wine's
# explorer, which owns the tray window) is ended by its process id before the program
# starts. The program keeps trying, shows "Не удалось создать иконку в трее" (title
# "Ekranix v1.0", the error icon, one OK button) only after its 30 seconds, and ends with
# exit code 0 once the message is closed.
#
# Under Wine a desktop whose shell was ended stays without one until the session ends, so
# this runs in a Wine session of its own (a private display and prefix), made and ended by
# the harness around this script.
set -uo pipefail
if [ -z "${EKRANIX_OWN_SESSION:-}" ]; then
  EKRANIX_OWN_SESSION=1 EKRANIX_SESSION="" exec "${EKRANIX_HARNESS:?}/wine-run" bash "$0" "$@"
fi
. "$(dirname "$0")/tray_support.sh"

keeper_pid=""
cleanup() {
  if [ -n "$keeper_pid" ] && kill -0 "$keeper_pid" 2>/dev/null; then
    kill "$keeper_pid" 2>/dev/null
    wait "$keeper_pid" 2>/dev/null
  fi
  support_cleanup
}
trap cleanup EXIT

# A program that keeps the desktop while its shell is gone.
wine "$EKRANIX_DRIVER" hold 150000 </dev/null >/dev/null 2>&1 &
keeper_pid=$!
driver find "title:ekdriver hold" 10000 >/dev/null || fail "the program keeping the desktop did not start"
shell=$(driver find class:Shell_TrayWnd 10000) || fail "no shell tray window"
read -r _ shell_pid <<<"$shell"
driver kill "$shell_pid" || fail "cannot end the shell (process $shell_pid)"
driver find class:Shell_TrayWnd >/dev/null && fail "a tray window is still there"
echo "the shell (process $shell_pid) ended: no notification area"

started=$SECONDS
start_program
sleep_until $((started + 27))
kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its 30 seconds"
driver find "title:Ekranix v1.0" >/dev/null && fail "the error message came before the 30 seconds"
driver find "title:Ekranix v1.0" 20000 >/dev/null || fail "no error message 47 s after the start"
echo "the error message came after $((SECONDS - started)) s, not before 27 s"
check_and_close_box "Ekranix v1.0" "Не удалось создать иконку в трее" 32513
wait_program_end 10
[ "$program_code" = 0 ] || fail "exit code $program_code after the error message"
echo "the error message with the error icon and one OK button; then exit code 0"
