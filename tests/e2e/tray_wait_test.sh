#!/usr/bin/env bash
# Ekranix.exe started while the notification area cannot take its icon, as at a login where
# the program is up before the shell:
#   1. the notification area refuses the first requests (a stand-in for the shell's tray
#      window answers them, in front of Wine's own): the program asks again and again, gets
#      its icon in Wine's tray once the stand-in is gone, and shows no error message;
#   2. there is no notification area at all (the session's shell process is ended, by its
#      process id, while another program keeps the desktop): the program keeps trying, shows
#      "Не удалось создать иконку в трее" only after its 30 seconds, and ends with exit code 0
#      when the message is closed.
set -uo pipefail
# This test takes the shell away: it runs in a Wine session of its own, so that the tests
# sharing the run's session keep theirs.
if [ -n "${EKRANIX_SESSION:-}" ]; then
  exec env -u EKRANIX_SESSION EKRANIX_SCRATCH="$EKRANIX_BINARY_DIR" "$EKRANIX_HARNESS/wine-run" bash "$0" "$@"
fi
. "$(dirname "$0")/tray_support.sh"

keeper_pid=""
refuser_pid=""
cleanup() {
  local pid
  for pid in "$refuser_pid" "$keeper_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  support_cleanup
}
trap cleanup EXIT
# The standard style: the system draws the menu, so its texts are found as it draws them.
printf 'StyleMenu = 0\r\n' >"$ini"

# Sleeps until the shell's clock SECONDS reaches $1.
sleep_until() {
  local left=$(($1 - SECONDS))
  if [ "$left" -gt 0 ]; then sleep "$left"; fi
}

# The message box titled $1 of the program, with its one OK button, its text $2 and the
# system icon $3 (32513 error, 32516 information); closes it with a click on OK.
check_and_close_box() {
  local title=$1 text=$2 icon_id=$3 box box_pid
  box=$(driver find "title:$title") || fail "no box titled \"$title\""
  read -r _ box_pid <<<"$box"
  [ "$box_pid" = "$windows_pid" ] || fail "the box belongs to process $box_pid, not $windows_pid"
  driver children "title:$title" >"$work/box"
  local buttons
  buttons=$(awk -F'\t' '$2 == "Button"' "$work/box")
  [ "$(printf '%s\n' "$buttons" | wc -l)" = 1 ] && [ "$(cut -f4 <<<"$buttons")" = OK ] ||
    fail "the box's buttons: $buttons"
  local shown
  shown=$(awk -F'\t' '$2 == "Static" && $4 != "" { print $4; exit }' "$work/box")
  [ "$shown" = "$text" ] || fail "the box says \"$shown\""
  local x y w h
  read -r x y w h <<<"$(awk -F'\t' '$2 == "Static" && $4 == "" { print $3; exit }' "$work/box")"
  [ -n "${h:-}" ] || fail "the box shows no icon"
  screenshot "$work/screen.png"
  "$CONVERT" "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/icon.png"
  driver iconpicture "$(windows_path "$work/expected.bmp")" "$icon_id" || fail "cannot draw icon $icon_id"
  "$COMPARE" -metric AE "$work/icon.png" "$work/expected.bmp" null: 2>/dev/null ||
    fail "the box's icon is not system icon $icon_id"
  read -r x y w h <<<"$(cut -f3 <<<"$buttons")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# --- 1. The first requests refused -------------------------------------------------------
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

# --- 2. No notification area -------------------------------------------------------------
wine "$EKRANIX_DRIVER" hold 150000 </dev/null >/dev/null 2>&1 &
keeper_pid=$!
driver find "title:ekdriver hold" 10000 >/dev/null || fail "the program keeping the desktop did not start"
shell=$(driver find class:Shell_TrayWnd 10000) || fail "no shell tray window"
read -r _ shell_pid <<<"$shell"
driver kill "$shell_pid" || fail "cannot end the shell (process $shell_pid)"
driver find class:Shell_TrayWnd >/dev/null && fail "a tray window is still there"
started=$SECONDS
start_program
sleep_until $((started + 27))
kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its 30 seconds"
driver find "title:Ekranix v1.0" >/dev/null && fail "the error message came before the 30 seconds"
driver find "title:Ekranix v1.0" 20000 >/dev/null || fail "no error message 47 s after the start"
echo "no notification area: the error message came after $((SECONDS - started)) s"
check_and_close_box "Ekranix v1.0" "Не удалось создать иконку в трее" 32513
wait_program_end 10
[ "$program_code" = 0 ] || fail "exit code $program_code after the error message"
echo "the error message with the error icon and one OK button; then exit code 0"
