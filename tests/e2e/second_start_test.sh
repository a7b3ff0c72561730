#!/usr/bin/env bash
# One running copy a session. A second start of Ekranix.exe while one runs:
#   1. ends with exit code 0 within 2 s of what starting a Windows program costs here;
#   2. has added no icon and taken no key: one tray icon, the first copy's;
#   3. shows the first copy's settings window, in front (a driver window was in front before);
#   4. and the first copy goes on taking the shots;
#   5. with the first copy not answering (its process stopped, as a hung copy), the second
#      start says so in the program's error message (title "Ekranix v1.0", the error icon,
#      one OK button) and ends with exit code 1; the first copy, going on, still shoots.
. "$(dirname "$0")/lib.sh"

desktop_shell
shots_folder 0
program_start_shooting
first_window=$program_window
icons=$(tray_icon_count)
window_hidden "$first_window" || fail "the settings window is shown before the second start"
show_window "Window in front" show 100 100 600 400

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
settings_in_front() { [ "hwnd:$(driver foreground | cut -d' ' -f1)" = "$first_window" ]; }
wait_for 10000 "the settings window is not in front" settings_in_front
[ "$(tray_icon_count)" = "$icons" ] || fail "$(tray_icon_count) tray icons, $icons before the second start"
[ "$(driver appwindows | grep -c .)" = 1 ] || fail "windows 0: $(driver appwindows | tr '\t\n' ' ;')"
kill -0 "$program_pid" 2>/dev/null || fail "the first copy ended"
echo "one tray icon; the first copy shows its settings window"

# 4.
press VK_SNAPSHOT
shots_wait "$shots" >/dev/null || fail "no shot after the second start"
echo "the first copy took the next shot"

# 5.
first_pid=$program_pid first_wpid=$program_wpid
kill -STOP "$first_pid" || fail "cannot stop the first copy"
at_exit "kill -CONT $first_pid 2>/dev/null"
wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1 &
program_pid=$!
program_pids+=("$program_pid")
box=$(wait_for 30000 "the second start showed no message" driver find "title:Ekranix v1.0")
read -r _ program_wpid <<<"$box"
[ "$program_wpid" != "$first_wpid" ] || fail "the message belongs to the first copy"
box_check_and_close "Ekranix v1.0" "Ekranix уже запущен, но не отвечает" IDI_ERROR
program_wait_end 20
[ "$program_code" = 1 ] || fail "the second start ended with exit code $program_code after its message"
echo "the first copy not answering: the second start said so and ended with exit code 1"
kill -CONT "$first_pid"
program_pid=$first_pid program_wpid=$first_wpid program_window=$first_window
press VK_SNAPSHOT
shots_wait "$shots" 2 >/dev/null || fail "no shot of the first copy after it went on"
program_exit
echo "second_start: all cases passed"
