#!/usr/bin/env bash
# Ekranix.exe and its preference file "Ekranix v1.0.ini" in the Windows temporary folder:
#   1. the first start (no file) creates the file, empty (0 bytes);
#   2. a start with a hand-written file (odd spacing, comments, a group, mixed line ends,
#      8-bit text) followed by Exit leaves that file byte for byte as it was.
# Exit is the tray menu's command 4 (WM_COMMAND, 0x111, with id 4), posted to the program's
# window (class WindowClass_0) by the test driver:
#   wine "$EKRANIX_DRIVER" post class:WindowClass_0 0x111 4 0
# Runs inside the Wine session of the test run (DISPLAY and WINEPREFIX set).
set -uo pipefail

fail() { echo "settings_file: $*" >&2; exit 1; }

: "${EKRANIX_EXE:?}" "${EKRANIX_DRIVER:?}"

# The temporary folder as the program sees it (GetTempPath: TMP first, then TEMP).
windows_temp=$(wine cmd /c 'if defined TMP (echo %TMP%) else (echo %TEMP%)' 2>/dev/null | tr -d '\r' | tail -n 1)
[ -n "$windows_temp" ] || fail "no temporary folder from Wine"
unix_temp=$(winepath -u "$windows_temp" 2>/dev/null | tr -d '\r')
[ -d "$unix_temp" ] || fail "temporary folder $windows_temp ($unix_temp) is not there"
ini="$unix_temp/Ekranix v1.0.ini"

program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null
  fi
  rm -f "$ini"
}
trap cleanup EXIT

# Starts the program, waits until its window takes the Exit command, then for its end.
# Fails when it does not end with exit code 0.
run_until_exit() {
  wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1 &
  program_pid=$!
  local posted="" i
  for i in $(seq 120); do
    if wine "$EKRANIX_DRIVER" post class:WindowClass_0 0x111 4 0 </dev/null >/dev/null 2>&1; then
      posted=yes
      break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$posted" ] || fail "could not post Exit to the window of class WindowClass_0"
  for i in $(seq 120); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -0 "$program_pid" 2>/dev/null && fail "Ekranix.exe did not end after Exit"
  wait "$program_pid"
  local status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "Ekranix.exe ended with exit code $status"
}

# 1. First start.
rm -f "$ini"
run_until_exit
[ -f "$ini" ] || fail "the first start created no \"Ekranix v1.0.ini\" in $windows_temp"
[ -s "$ini" ] && fail "the file of the first start is not empty: $(od -c "$ini" | head -n 5)"

# 2. A hand-written file survives a start and Exit unchanged.
expected=$(mktemp)
trap 'cleanup; rm -f "$expected"' EXIT
printf ';hand-written, no space after the semicolon\r\n;  two spaces\r\n\r\n   PathEkran=C:\\Shots \xD1\xED\xE8\xEC\xEA\xE8\\   \r\n\tJPGPAK   =   90\t\r\nEkranType=2\nStyleMenu  =5 trailing text\r\n\r\n\r\n[Group]  text after the bracket\r\nIconState=0\r\n   ' >"$expected"
cp "$expected" "$ini"
run_until_exit
cmp -s "$expected" "$ini" || fail "the hand-written file changed:
$(diff <(od -c "$expected") <(od -c "$ini"))"
echo "settings_file: first start made an empty file; a hand-written file stayed byte for byte"
