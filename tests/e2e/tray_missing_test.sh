#!/usr/bin/env bash
# Ekranix.exe started while there is no notification area at all: the desktop's shell (Wine's
# explorer, which owns the tray window) is ended by its process id before the program
# starts. The program keeps trying, shows "Не удалось создать иконку в трее" (title
# "Ekranix v1.0", the error icon, one OK button) only after its 30 seconds, and ends with
# exit code 0 once the message is closed.
#
# Under Wine a desktop whose shell was ended stays without one until the session ends:
# nothing else runs in this session after it (each test has a session of its own).
. "$(dirname "$0")/lib.sh"

# A program that keeps the desktop while its shell is gone.
desktop_shell
wine "$EKRANIX_DRIVER" hold 150000 </dev/null >/dev/null 2>&1 &
keeper_pid=$!
at_exit 'kill "$keeper_pid" 2>/dev/null; wait "$keeper_pid" 2>/dev/null'
wait_for 20000 "the program keeping the desktop did not start" driver find "title:ekdriver hold" >/dev/null
shell=$(driver find class:Shell_TrayWnd) || fail "no shell tray window"
read -r _ shell_pid <<<"$shell"
driver kill "$shell_pid" || fail "cannot end the shell (process $shell_pid)"
driver find class:Shell_TrayWnd >/dev/null && fail "a tray window is still there"
echo "the shell (process $shell_pid) ended: no notification area"

started=$SECONDS
program_launch
program_find_window
# The message must not come before the 30 seconds: watched until 27 s after the start.
while [ $((SECONDS - started)) -lt 27 ]; do
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its 30 seconds"
  driver find "title:Ekranix v1.0" >/dev/null && fail "the error message came after $((SECONDS - started)) s, before the 30 seconds"
  sleep 0.5
done
box_check_and_close "Ekranix v1.0" "Не удалось создать иконку в трее" IDI_ERROR
echo "the error message came after the 30 seconds, with the error icon and one OK button"
program_wait_end 20
[ "$program_code" = 0 ] || fail "exit code $program_code after the error message"
echo "then exit code 0"
