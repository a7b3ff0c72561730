#!/usr/bin/env bash
# One running copy a session. A second start of Ekranix.exe while one runs:
#   1. ends with exit code 0 within 2 s of what starting a Windows program costs here;
#   2. has added no icon and taken no key: one tray icon, the first copy's;
#   3. shows the first copy's settings window;
#   4. and the first copy goes on taking the shots.
. "$(dirname "$0")/lib.sh"

desktop_shell
shots_folder 0
program_start_shooting
first_window=$program_window
icons=$(tray_icon_count)
window_hidden "$first_window" || fail "the settings window is shown before the second start"

# 1. What starting a Windows program that does nothing costs under Wine on this machine,
# then the second start, each from its start to its end.
started=$(now_ms)
driver tempdir >/dev/null
baseline=$(($(now_ms) - started))
started=$(now_ms)
wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1
code=$?
took=$(($(now_ms) - started))
[ "$code" = 0 ] || fail "the second start ended with exit code $code"
[ "$took" -le $((baseline + 2000)) ] || fail "the second start took $took ms (a program that does nothing: $baseline ms)"
echo "the second start ended with code 0 after $took ms (a program that does nothing: $baseline ms)"

# 2. and 3.
wait_for 10000 "the first copy's settings window did not show" window_visible "$first_window"
[ "$(tray_icon_count)" = "$icons" ] || fail "$(tray_icon_count) tray icons, $icons before the second start"
[ "$(driver appwindows | grep -c .)" = 1 ] || fail "windows 0: $(driver appwindows | tr '\t\n' ' ;')"
kill -0 "$program_pid" 2>/dev/null || fail "the first copy ended"
echo "one tray icon; the first copy shows its settings window"

# 4.
press 44
shots_wait "$shots" >/dev/null || fail "no shot after the second start"
echo "the first copy took the next shot"
program_exit
echo "second_start: all cases passed"
