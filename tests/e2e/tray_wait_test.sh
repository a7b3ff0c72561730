#!/usr/bin/env bash
# Ekranix.exe started while the notification area refuses its icon, as at a login where the
# program is up before the shell is ready: a stand-in for the shell's tray window, in front
# of Wine's own, answers the first requests with a refusal. The program asks again and
# again, gets its icon in Wine's tray once the stand-in is gone, and shows no error message
# (also not after its 30 seconds). The case without any notification area is
# tray_missing_test.sh.
set -uo pipefail
. "$(dirname "$0")/tray_support.sh"

refuser_pid=""
cleanup() {
  if [ -n "$refuser_pid" ] && kill -0 "$refuser_pid" 2>/dev/null; then
    kill "$refuser_pid" 2>/dev/null
    wait "$refuser_pid" 2>/dev/null
  fi
  support_cleanup
}
trap cleanup EXIT
# The standard style: the system draws the menu, so its texts are found as it draws them.
printf 'StyleMenu = 0\r\n' >"$ini"

tray_is_shown && fail "the tray shows icons before the program starts"
wine "$EKRANIX_DRIVER" refusetray 4000 </dev/null >"$work/refused" 2>&1 &
refuser_pid=$!
for i in $(seq 100); do
  grep -q ready "$work/refused" 2>/dev/null && break
  kill -0 "$refuser_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q ready "$work/refused" || fail "the stand-in tray window did not get in front: $(cat "$work/refused")"
started=$SECONDS
start_program
wait "$refuser_pid"
refuser_pid=""
read -r _ requests adds <<<"$(tr -d '\r' <"$work/refused" | grep '^refused')"
[ "${adds:-0}" -ge 2 ] || fail "the program did not ask again: $(cat "$work/refused")"
tray_icon_point 10000 >/dev/null || fail "no icon in the tray after the refusals ended"
open_menu  # the icon is the program's: its right click opens the program's menu
close_menu
echo "the notification area refused $adds adds; then the icon came and opened the menu"
# Past the 30 seconds: no error message, since the icon was added.
sleep_until $((started + 33))
driver find "title:Ekranix v1.0" >/dev/null && fail "an error message although the icon was added"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
open_menu
click_menu_item "Выход"
wait_program_end 10
[ "$program_code" = 0 ] || fail "exit code $program_code after Exit"
echo "no error message after 33 s; Exit ended the program with exit code 0"
