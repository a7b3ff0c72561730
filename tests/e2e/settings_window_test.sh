#!/usr/bin/env bash
# Ekranix.exe's settings window driven as a user drives it:
#   1. the menu's settings command (WM_COMMAND with id 2 to window 0) shows the window, titled
#      "Настройки Ekranix v1.0", with a 383x276 client area;
#   2. ticking the autostart box with a real click and closing the window writes the Run
#      value "Ekranix" with the running program's quoted path, and the six settings to the
#      preference file in their order;
#   3. closing again changes nothing: a Run value that is there is never rewritten, even when
#      it names another program, and the file stays byte for byte;
#   4. unticking and closing removes the Run value;
#   5. a folder typed without a final backslash is stored as typed.
# Closing is a real click on the close box where the windows have title bars (Wine draws
# them for windows no window manager looks after), else WM_SYSCOMMAND SC_CLOSE, which is
# what the close box sends.
# Runs inside the Wine session of the test run (DISPLAY and WINEPREFIX set).
set -uo pipefail

: "${EKRANIX_EXE:?}" "${EKRANIX_DRIVER:?}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The driver is a Windows console program: its lines end in CR LF. Its arguments go through
# the Unix locale into Windows text, so that locale is a UTF-8 one.
driver() { LC_ALL=C.UTF-8 wine "$EKRANIX_DRIVER" "$@" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
window=class:WindowClass_0
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The temporary folder as the program sees it.
windows_temp=$(wine cmd /c 'if defined TMP (echo %TMP%) else (echo %TEMP%)' 2>/dev/null </dev/null | tr -d '\r' | tail -n 1)
unix_temp=$(winepath -u "$windows_temp" 2>/dev/null | tr -d '\r')
[ -d "$unix_temp" ] || fail "temporary folder $windows_temp ($unix_temp) is not there"
ini="$unix_temp/Ekranix v1.0.ini"
exe_windows_path=$(winepath -w "$EKRANIX_EXE" 2>/dev/null | tr -d '\r')
[ -n "$exe_windows_path" ] || fail "no Windows path for $EKRANIX_EXE"

run_value() { wine reg query "$run_key" /v Ekranix 2>/dev/null </dev/null | tr -d '\r' | sed -n 's/^ *Ekranix  *REG_SZ  *//p'; }
has_run_value() { wine reg query "$run_key" /v Ekranix >/dev/null 2>&1 </dev/null; }
delete_run_value() { wine reg delete "$run_key" /v Ekranix /f >/dev/null 2>&1 </dev/null; }

unix_pid=
cleanup() {
  if [ -n "$unix_pid" ] && kill -0 "$unix_pid" 2>/dev/null; then
    kill "$unix_pid" 2>/dev/null
    wait "$unix_pid" 2>/dev/null
  fi
  delete_run_value
  rm -f "$ini"
}
trap cleanup EXIT

# One field of the driver's info line: 1 visible, 2 window rectangle, 3 client area, 4 title.
info_field() { driver info "$window" | cut -f "$1"; }

wait_visible() {
  local want=$1 i
  for i in $(seq 100); do
    [ "$(info_field 1)" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}

show_window() {
  driver post "$window" 0x111 2 0 || fail "cannot post the settings command"
  wait_visible 1 || fail "the settings command did not show the window"
}

# A real click in the middle of the rectangle "X Y W H", moved by DX.
click_rect() {
  local x y w h
  read -r x y w h <<<"$1"
  xdotool mousemove $((x + w / 2 + ${2:-0})) $((y + h / 2)) click 1 || fail "xdotool could not click"
  sleep 0.3
}

close_used=
close_window() {
  local point
  if point=$(driver closebox "$window"); then
    close_used="a real click on the close box"
    read -r x y <<<"$point"
    xdotool mousemove "$x" "$y" click 1 || fail "xdotool could not click the close box"
  else
    close_used="WM_SYSCOMMAND SC_CLOSE"
    driver post "$window" 0x112 0xF060 0 || fail "cannot post SC_CLOSE"
  fi
  wait_visible 0 || fail "the window did not hide on closing ($close_used)"
}

# The autostart box is ticked when its state is what the file says after a close; the box
# is clicked on its square, at its left end.
click_autostart() { click_rect "$(driver control "$window" 9)" -100; }

rm -f "$ini"
delete_run_value

wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1 &
unix_pid=$!
driver find "$window" 15000 >/dev/null || fail "window 0 (WindowClass_0) did not appear"
for i in $(seq 100); do [ -f "$ini" ] && break; sleep 0.1; done
[ -f "$ini" ] || fail "no preference file after the start"

# 1. Shown by the menu's settings command, as it was built.
show_window
title=$(info_field 4)
[ "$title" = "Настройки Ekranix v1.0" ] || fail "title \"$title\""
read -r _ _ client_width client_height <<<"$(info_field 3)"
[ "$client_width x $client_height" = "383 x 276" ] || fail "client area $client_width x $client_height"

# 2. Ticked and closed: the Run value and the six keys.
click_autostart
close_window
echo "closed with $close_used"
value=$(run_value)
[ "$value" = "\"$exe_windows_path\"" ] || fail "Run value \"$value\", not the quoted \"$exe_windows_path\""
# The folder is the program's own, the default of a first start.
printf 'PathEkran = %s\\\r\nEkranType = 0\r\nJPGPAK = 85\r\nAutoRunState = 1\r\nStyleMenu = 3\r\nIconState = 1\r\n' \
  "${exe_windows_path%\\*}" >"$ini.expected"
trap 'cleanup; rm -f "$ini.expected"' EXIT
cmp -s "$ini" "$ini.expected" || fail "the preference file after ticking:
$(od -c "$ini" | head -n 20)"

# 3. Closed again, with the value naming another program meanwhile: nothing changes.
wine reg add "$run_key" /v Ekranix /t REG_SZ /d 'C:\Other\prog.exe' /f >/dev/null 2>&1 </dev/null
show_window
close_window
value=$(run_value)
[ "$value" = 'C:\Other\prog.exe' ] || fail "the Run value was rewritten: \"$value\""
cmp -s "$ini" "$ini.expected" || fail "the preference file changed on the second close"

# 4. Unticked and closed: the value is gone.
show_window
click_autostart
close_window
has_run_value && fail "the Run value is still there after unticking: \"$(run_value)\""
grep -q $'^AutoRunState = 0\r$' "$ini" || fail "AutoRunState not 0 after unticking: $(cat "$ini")"

# 5. A folder typed without a final backslash, Cyrillic letters and all, is stored as typed.
show_window
click_rect "$(driver control "$window" 1)"
driver key 36 >/dev/null && driver key 16 35 >/dev/null || fail "cannot select the folder text"
driver type 'D:\Снимки экрана' || fail "cannot type the folder"
sleep 0.3
close_window
stored=$(LC_ALL=C sed -n 's/^PathEkran = \(.*\)\r$/\1/p' "$ini" | iconv -f CP1251 -t UTF-8)
[ "$stored" = 'D:\Снимки экрана' ] || fail "folder stored as \"$stored\" in:
$(od -c "$ini" | head -n 20)"
has_run_value && fail "a Run value came back"

exit_code=$(driver post "$window" 0x111 4 0 --wait-exit 5000) || fail "still running after Exit"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
wait "$unix_pid"
unix_pid=
echo "settings window: shown by command 2, autostart written once, kept, removed; folder stored as typed"
