#!/usr/bin/env bash
# PrintScreen that keeps working:
#   1. registered keys, where Wine repeats a held one although it was registered without
#      repeats: thirty key-downs and one key-up write one file;
#   2. keys held by another program before the start (helpers/key_holder.exe, as Windows'
#      snipping tool holds PrintScreen), taken through the keyboard hook: a key-down, and
#      another one 2 s later without a key-up between (the key-up went elsewhere), write
#      two files;
#   3. the hook removed behind the program's back (the program's test entry, as Windows
#      removes a slow hook without a word): the next PrintScreen still writes its file, and
#      afterwards the hook is back (the holder hears nothing of the next one);
#   4. the holder lets go: within the retry period PrintScreen reaches the program through
#      its registration, and the hook's thread is gone.
# Hotkeys are handled in the order they came: once a Ctrl+PrintScreen pressed after other
# keys has its file, those keys have been handled.
. "$(dirname "$0")/lib.sh"

retry_ms=5000

desktop_shell
shots_folder 0

# files_after_marker COUNT WHAT: a window shot as the marker, then exactly COUNT files of the
# screen before it; the folder is emptied.
files_after_marker() {
  local names screens
  press VK_CONTROL VK_SNAPSHOT
  names=$(shots_wait "$shots" $(($1 + 1))) || fail "$2: fewer than $(($1 + 1)) files"
  screens=$(while read -r name; do [ "$(picture_size "bmp:$shots/$name")" = 1920x1080 ] && echo "$name"; done <<<"$names")
  [ "$(grep -c . <<<"$screens")" = "$1" ] || fail "$2: $(grep -c . <<<"$screens") files of the screen, not $1: $(tr '\n' ' ' <<<"$names")"
  rm -f "$shots"/*
}

# 1.
program_start_shooting
show_window "Marker window" show 200 300 400 250
press_held 30 VK_SNAPSHOT
files_after_marker 1 "thirty key-downs, one key-up, registered keys"
echo "registered keys: thirty key-downs and one key-up wrote one file"
program_exit
close_window "Marker window"

# 2.
holder_start VK_SNAPSHOT MOD_CONTROL+VK_SNAPSHOT
program_start
program_wait_hook "$shots"
show_window "Marker window" show 200 300 400 250
from=$(holder_lines)
helper sendkeys --down "$VK_SNAPSHOT" || fail "cannot send a key-down"
shots_wait "$shots" 1 >/dev/null || fail "no file after the first key-down"
quiet_period 2
helper sendkeys --down "$VK_SNAPSHOT" || fail "cannot send the second key-down"
helper sendkeys --up "$VK_SNAPSHOT" || fail "cannot send the key-up"
files_after_marker 2 "two key-downs 2 s apart, no key-up between"
[ "$(holder_since "$from")" = "" ] || fail "the holder got: $(holder_since "$from" | tr '\n' ' ')"
echo "hooked keys: a key-down and another 2 s later without a key-up wrote two files"

# 3.
answer=$(driver send "$program_window" HOTKEY_DROP_HOOK_MESSAGE 0 0 10000) || fail "the program did not answer the test entry"
[ "$answer" = 1 ] || fail "the hook was not removed (answer $answer)"
from=$(holder_lines)
press VK_SNAPSHOT
wait_for 20000 "the holder did not get PrintScreen with the hook gone" holder_got 1 "$from"
files_after_marker 1 "PrintScreen with the hook gone"
from=$(holder_lines)
press VK_SNAPSHOT
files_after_marker 1 "PrintScreen after the hook came back"
[ "$(holder_since "$from")" = "" ] || fail "the hook is not back: the holder got $(holder_since "$from" | tr '\n' ' ')"
echo "the hook removed: the next PrintScreen wrote its file all the same, and the hook is back"

# 4.
threads=$(driver threads "$program_wpid") || fail "no threads of the program"
holder_stop
started=$(now_ms)
fewer_threads() { [ "$(driver threads "$program_wpid")" -lt "$threads" ]; }
wait_for $((retry_ms * 4)) "the hook's thread still runs after the holder let go ($threads threads)" fewer_threads
took=$(($(now_ms) - started))
hotkey_taken VK_SNAPSHOT || fail "nobody holds PrintScreen after the holder let go"
press VK_SNAPSHOT
files_after_marker 1 "PrintScreen through the registration"
echo "the holder let go: after $took ms PrintScreen came through the registration, the hook's thread gone ($threads threads before)"
program_exit
echo "key_liveness: all cases passed"
