#!/usr/bin/env bash
# Ctrl+PrintScreen after the tray menu shoots the window the user was working in. The menu
# brings the program's hidden window 0 to the front for itself, and it stays there after
# the menu has closed; the shot is of the window in front before the menu:
#   1. with the menu open: a file of exactly that window's size and pixels;
#   2. after Esc, window 0 still in front: the same;
#   3. that window closed since, the hidden window 0 in front: no file, a balloon says the
#      window cannot be shot.
# Hotkeys are handled in the order they came: once a PrintScreen pressed after a
# Ctrl+PrintScreen has its file, the window shot is over.
. "$(dirname "$0")/lib.sh"

shots_start 0
show_window "Meant window" show 300 200 508 347
size="$((right - left))x$((bottom - top))"

# meant_window_shot WHAT: Ctrl+PrintScreen's one file, which is the window as the screen shows it.
meant_window_shot() {
  press VK_CONTROL VK_SNAPSHOT
  name=$(only_name "$(shots_wait "$shots")") || fail "$1: no file after Ctrl+PrintScreen"
  screen_now "$screen"
  check_screen_part "$shots/$name" "$((right - left))" "$((bottom - top))" "$left" "$top" "$1: the shot"
  rm -f "$shots/$name"
  echo "$1: Ctrl+PrintScreen wrote the window in front before the menu, $size, as the screen shows it"
}
own_hidden_window_in_front() {
  local hwnd _pid visible
  read -r hwnd _pid visible <<<"$(driver foreground)"
  [ "hwnd:$hwnd" = "$program_window" ] && [ "$visible" = 0 ]
}

# 1.
tray_open_menu
meant_window_shot "the menu open"
menu_count_is 1 || fail "the menu closed on Ctrl+PrintScreen"

# 2. Esc closes the menu; window 0 stays in front.
menu_escape
own_hidden_window_in_front || fail "after Esc the foreground window is $(driver foreground), not the hidden window 0"
meant_window_shot "after Esc"

# 3.
close_window "Meant window"
own_hidden_window_in_front || fail "the foreground window is $(driver foreground), not the hidden window 0"
press VK_CONTROL VK_SNAPSHOT
press VK_SNAPSHOT
name=$(only_name "$(shots_wait "$shots")")
[ "$(picture_size "$shots/$name")" = 1920x1080 ] || fail "a file of $(picture_size "$shots/$name") for a hidden window"
line=$(wait_for 20000 "no balloon for the hidden window" driver balloon 0)
[[ $(cut -f3 <<<"$line") == *"скрыто: его нельзя снять"* ]] || fail "the balloon says \"$(cut -f3 <<<"$line")\""
echo "the window before the menu gone, the hidden window 0 in front: no file, a balloon says \"$(cut -f3 <<<"$line")\""
program_exit
echo "menu_window: all cases passed"
