#!/usr/bin/env bash
# PrintScreen and Ctrl+PrintScreen held by another program before Ekranix.exe starts, as
# Windows' own screen-snipping tool holds PrintScreen (helpers/key_holder.exe stands in for
# it, and holds Shift+PrintScreen as well). The system refuses them to Ekranix.exe, which
# takes them through its keyboard hook:
#   1. PrintScreen and Ctrl+PrintScreen through SendInput each write their file, and the
#      holder receives no hotkey message for them;
#   2. it still receives Shift+PrintScreen, which writes nothing;
#   3. PrintScreen held (ten key-downs, one key-up) writes one file;
#   4. no note in the settings window says that a key is missing;
#   5. after Exit the hook has gone with the program, and the holder gets PrintScreen again.
. "$(dirname "$0")/lib.sh"

desktop_shell
shots_folder 0
holder_start VK_SNAPSHOT MOD_CONTROL+VK_SNAPSHOT MOD_SHIFT+VK_SNAPSHOT  # hotkeys 1, 2 and 3
program_start
program_wait_hook "$shots"
from=$(holder_lines)

# A known window in front, for Ctrl+PrintScreen; its shot is also the marker that says the
# program has answered every key pressed before it (it answers them in order).
show_window "Known window" show 200 300 400 250
window_size="$((right - left))x$((bottom - top))"
window_shot() {
  local name
  name=$(only_name "$(shots_wait "$shots")") || fail "no file after Ctrl+PrintScreen ($1)"
  [ "$(picture_size "bmp:$shots/$name")" = "$window_size" ] || fail "$1: $name is not the window's $window_size"
  rm -f "$shots/$name"
}

# 1.
press VK_SNAPSHOT
name=$(only_name "$(shots_wait "$shots")") || fail "no file after PrintScreen"
check_bmp "$shots/$name" 1920 1080
rm -f "$shots/$name"
press VK_CONTROL VK_SNAPSHOT
window_shot "held elsewhere"
echo "PrintScreen and Ctrl+PrintScreen wrote the screen and the window, with the keys held elsewhere"

# 2. Messages reach the holder in the order of the keys: once it has Shift+PrintScreen, it
# would have had the two before it.
press VK_SHIFT VK_SNAPSHOT
wait_for 20000 "the holder did not get Shift+PrintScreen" holder_got 3 "$from"
[ "$(holder_since "$from")" = "hotkey 3" ] || fail "the holder got: $(holder_since "$from" | tr '\n' ' ')"
press VK_CONTROL VK_SNAPSHOT
window_shot "after Shift+PrintScreen"
echo "the holder got Shift+PrintScreen and nothing else; Shift+PrintScreen wrote nothing"

# 3. PrintScreen held, then the marker: one file of the screen, then the window's.
press_held 10 VK_SNAPSHOT
name=$(only_name "$(shots_wait "$shots")") || fail "no file after a held PrintScreen"
check_bmp "$shots/$name" 1920 1080
press VK_CONTROL VK_SNAPSHOT
names=$(shots_wait "$shots" 2) || fail "no file after Ctrl+PrintScreen (after the held key)"
[ "$(grep -c . <<<"$names")" = 2 ] || fail "a held PrintScreen and Ctrl+PrintScreen wrote: $(tr '\n' ' ' <<<"$names")"
rm -f "$shots"/*
echo "PrintScreen held for ten key-downs wrote one file"

# 4. Both keys are had: the settings window has no note about a missing one.
driver children "$program_window" | cut -f1 | grep -xE "$GADGET_WHOLE_SCREEN_KEY_NOTE|$GADGET_ACTIVE_WINDOW_KEY_NOTE" >/dev/null && fail "the settings window says a key is missing"

# 5.
program_exit
from=$(holder_lines)
press VK_SNAPSHOT
wait_for 20000 "the holder did not get PrintScreen after Exit" holder_got 1 "$from"
echo "after Exit the holder gets PrintScreen again"
echo "taken_keys: all cases passed"
