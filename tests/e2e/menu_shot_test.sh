#!/usr/bin/env bash
# PrintScreen while the tray menu is open: the menu's own loop runs the shot at once, so the
# file is written while the menu is still open, and it shows the menu where the screen
# shows it, the menu's frame colour included. Once with the keys registered, once with
# them held by another program before the start (helpers/key_holder.exe) and taken through
# the keyboard hook.
. "$(dirname "$0")/lib.sh"

desktop_shell
shots_folder 0

# shot_with_menu_open WHAT
shot_with_menu_open() {
  local names name left top right bottom crop edge middle
  tray_open_menu
  menu_look "$MENU"
  press VK_SNAPSHOT
  names=$(shots_wait "$shots") || fail "$1: no file after PrintScreen with the tray menu open"
  name=$(only_name "$names")
  menu_count_is 1 || fail "$1: the menu closed on PrintScreen"
  screen_now "$work/screen.png"
  read -r left top right bottom <<<"$MENU"
  crop="$((right - left))x$((bottom - top))+$left+$top"
  "$CONVERT" "bmp:$shots/$name" -crop "$crop" +repage "$work/file-menu.png"
  "$CONVERT" "$work/screen.png" -crop "$crop" +repage "$work/screen-menu.png"
  [ "$(differing_pixels "$work/file-menu.png" "$work/screen-menu.png")" = 0 ] ||
    fail "$1: the file does not show the menu as the screen does"
  # The menu's frame, its outer ring, at the middle of its left edge.
  middle=$(((bottom - top) / 2))
  edge=$("$CONVERT" "$work/file-menu.png" -format "%[fx:int(255*p{0,$middle}.r+0.5)],%[fx:int(255*p{0,$middle}.g+0.5)],%[fx:int(255*p{0,$middle}.b+0.5)]" info:)
  [ "$edge" = "$RING" ] || fail "$1: the menu's frame in the file is $edge, on the screen $RING"
  menu_close_all
  rm -f "$shots/$name"
  echo "$1: PrintScreen with the menu open wrote $name, with the menu and its frame ($RING) in it"
}

program_start_shooting
shot_with_menu_open "registered keys"
program_exit

holder_start VK_SNAPSHOT MOD_CONTROL+VK_SNAPSHOT
program_start
program_wait_hook "$shots"
shot_with_menu_open "hooked keys"
program_exit
echo "menu_shot: all cases passed"
