#!/usr/bin/env bash
# Ekranix.exe under Wine: it starts with nothing visible, waits without using the processor
# while nothing happens, and ends with exit code 0 when the Exit command reaches window 0 as
# the tray menu sends it (WM_COMMAND with id 4).
. "$(dirname "$0")/lib.sh"

# User and system time of the program's own Unix process, in clock ticks (the command name,
# in parentheses, may hold spaces: the fields are counted after it).
cpu_ticks() { sed 's/^.*) //' "/proc/$program_pid/stat" | awk '{ print $12 + $13 }'; }

desktop_shell
program_start
tr '\0' ' ' <"/proc/$program_pid/cmdline" | grep 'Ekranix\.exe' >/dev/null || fail "process $program_pid is not Ekranix.exe"
visible=$(driver windows "$program_wpid") || fail "cannot list the windows of process $program_wpid"
[ -z "$visible" ] || fail "visible at start: $visible"

# Idle: the start-up is over (the program waits for input), then ten seconds of nothing.
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
ticks_per_second=$(getconf CLK_TCK)
idle_ms=$(((after - before) * 1000 / ticks_per_second))
echo "processor time over 10 idle seconds: ${idle_ms} ms (clock tick $((1000 / ticks_per_second)) ms)"
[ "$idle_ms" -lt 20 ] || fail "used ${idle_ms} ms of processor time while idle"
visible=$(driver windows "$program_wpid")
[ -z "$visible" ] || fail "visible after the idle time: $visible"

# How long the end takes is the bench's business: on a busy machine a second is not a bound.
started_ms=$(now_ms)
exit_code=$(driver post "$program_window" WM_COMMAND MENU_EXIT 0 --wait-exit 20000) || fail "still running 20 s after Exit"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "ended $(($(now_ms) - started_ms)) ms after Exit was posted (the driver's start included)"
wait "$program_pid"
unix_code=$?
program_pid=""
[ "$unix_code" = 0 ] || fail "wine passed exit code $unix_code through"
echo "ended with exit code 0"
