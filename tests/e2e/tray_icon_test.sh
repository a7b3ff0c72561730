#!/usr/bin/env bash
# The tray icon is really there and says what it is:
#   1. a busy shell whose add timed out although it made the icon (a stand-in tray window,
#      in front of Wine's, hands every request on and answers the adds with a refusal): the
#      program finds its icon there, runs, has exactly one icon, shows no error message, and
#      the icon opens its menu;
#   2. the pointer resting on the icon shows the tooltip "Ekranix v1.0";
#   3. after Exit no icon of it is left.
. "$(dirname "$0")/lib.sh"

desktop_shell
write_ini "StyleMenu = 0"
[ "$(driver trayicons)" = 0 ] || fail "the tray shows icons before the program starts"

# 1. The icon already there.
wine "$EKRANIX_DRIVER" slowtray 6000 </dev/null >"$work/slow" 2>&1 &
slow_pid=$!
at_exit "kill $slow_pid 2>/dev/null"
wait_for 10000 "the stand-in tray window did not get in front: $(cat "$work/slow")" grep -q ready "$work/slow"
program_start
wait_for 20000 "the stand-in tray did not end" bash -c "! kill -0 $slow_pid 2>/dev/null"
read -r _ requests adds <<<"$(tr -d '\r' <"$work/slow" | grep '^passed')"
[ "${adds:-0}" -ge 1 ] || fail "the program's add did not pass the stand-in: $(cat "$work/slow")"
[ "${requests:-0}" -gt "$adds" ] || fail "the program did not ask whether its icon was there: $(cat "$work/slow")"
[ "$(driver trayicons)" = 1 ] || fail "the tray shows $(driver trayicons) icons, not one"
driver find "title:Ekranix v1.0" >/dev/null && fail "an error message although the icon is there"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
tray_open_menu
menu_close_all
echo "an add refused by a busy shell that made the icon all the same: one icon ($adds add(s), $requests requests), no error, its menu opens"

# 2. The tooltip.
read -r x y <<<"$(tray_point)"
xdotool mousemove $((x - 4)) "$y" mousemove "$x" "$y"
line=$(driver tooltip 20000) || fail "no tooltip over the icon"
[ "$(cut -f3 <<<"$line")" = "Ekranix v1.0" ] || fail "the tooltip says \"$(cut -f3 <<<"$line")\""
xdotool mousemove 960 540
echo "the pointer on the icon shows the tooltip \"Ekranix v1.0\""

# 3. Exit leaves no icon.
program_exit
wait_for 10000 "an icon stays after Exit" bash -c "[ \"\$(wine '$EKRANIX_DRIVER' trayicons </dev/null | tr -d '\r')\" = 0 ]"
echo "after Exit no icon is left"
