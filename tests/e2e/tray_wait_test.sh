#!/usr/bin/env bash
# Ekranix.exe started while the notification area refuses its icon, as at a login where the
# program is up before the shell is ready: a stand-in for the shell's tray window, in front
# of Wine's own, answers the first requests with a refusal. The program asks again and
# again, gets its icon in Wine's tray once the stand-in is gone, and shows no error message
# (also not after its 30 seconds). The case without any notification area is
# tray_missing_test.sh.
. "$(dirname "$0")/lib.sh"

# The standard style: the system draws the menu, so its texts are found as it draws them.
write_ini "StyleMenu = 0"
desktop_shell
[ "$(tray_icon_count)" = 0 ] || fail "the tray shows icons before the program starts"
wine "$EKRANIX_DRIVER" refusetray 4000 </dev/null >"$work/refused" 2>&1 &
refuser_pid=$!
at_exit 'kill "$refuser_pid" 2>/dev/null; wait "$refuser_pid" 2>/dev/null'
wait_for 20000 "the stand-in tray window did not get in front" grep -q ready "$work/refused"
started=$SECONDS
program_launch
program_find_window
wait "$refuser_pid"
read -r _ requests adds <<<"$(tr -d '\r' <"$work/refused" | grep '^refused')"
[ "${adds:-0}" -ge 2 ] || fail "the program did not ask again: $(cat "$work/refused")"
tray_point >/dev/null
tray_open_menu  # the icon is the program's: its right click opens the program's menu
menu_close_all
echo "the notification area refused $adds of $requests requests; then the icon came and opened the menu"
# Past the 30 seconds: no error message, since the icon was added.
[ $((SECONDS - started)) -lt 33 ] && quiet_period $((33 - (SECONDS - started)))
driver find "title:Ekranix v1.0" >/dev/null && fail "an error message although the icon was added"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
menu_choose_text "Выход"
program_wait_end 20
[ "$program_code" = 0 ] || fail "exit code $program_code after Exit"
echo "no error message after 33 s; Exit ended the program with exit code 0"
