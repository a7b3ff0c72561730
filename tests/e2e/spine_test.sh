#!/usr/bin/env bash
# Ekranix.exe under Wine: it starts with nothing visible, waits without using the processor
# while nothing happens, and ends with exit code 0 within a second when the Exit command
# reaches window 0 as the tray menu sends it (WM_COMMAND with id 4).
set -uo pipefail

unix_pid=
cleanup() {
  if [ -n "$unix_pid" ] && kill -0 "$unix_pid" 2>/dev/null; then
    kill "$unix_pid" 2>/dev/null
    wait "$unix_pid" 2>/dev/null
  fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The driver is a Windows console program: its lines end in CR LF.
driver() { wine "$EKRANIX_DRIVER" "$@" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# User and system time of the program's own Unix process, in clock ticks (the command name,
# in parentheses, may hold spaces: the fields are counted after it).
cpu_ticks() { sed 's/^.*) //' "/proc/$unix_pid/stat" | awk '{ print $12 + $13 }'; }

# Started from the Unix side, so that the shell knows the process and its exit code.
wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1 &
unix_pid=$!

found=$(driver find class:WindowClass_0 15000) || fail "window 0 (WindowClass_0) did not appear"
read -r _ windows_pid <<<"$found"
tr '\0' ' ' <"/proc/$unix_pid/cmdline" | grep -q 'Ekranix\.exe' || fail "process $unix_pid is not Ekranix.exe"

visible=$(driver windows "$windows_pid") || fail "cannot list the windows of process $windows_pid"
[ -z "$visible" ] || fail "visible at start: $visible"

# Idle: a short settling time for the start-up, then ten seconds of nothing.
sleep 1
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
ticks_per_second=$(getconf CLK_TCK)
idle_ms=$(((after - before) * 1000 / ticks_per_second))
echo "processor time over 10 idle seconds: ${idle_ms} ms (clock tick $((1000 / ticks_per_second)) ms)"
[ "$idle_ms" -lt 20 ] || fail "used ${idle_ms} ms of processor time while idle"

visible=$(driver windows "$windows_pid") || fail "cannot list the windows of process $windows_pid"
[ -z "$visible" ] || fail "visible after the idle time: $visible"

exit_code=$(driver post class:WindowClass_0 0x111 4 0 --wait-exit 1000) || fail "still running a second after Exit"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
wait "$unix_pid"
unix_code=$?
unix_pid=
[ "$unix_code" = 0 ] || fail "wine passed exit code $unix_code through"
echo "ended with exit code 0"
