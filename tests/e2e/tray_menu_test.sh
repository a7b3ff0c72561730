#!/usr/bin/env bash
# Ekranix.exe under Wine, driven through its tray icon with real X clicks:
#   - a single left click does nothing; a right click opens the menu with its top-left
#     corner one pixel up and left of the pointer, its texts in Cyrillic (found in a
#     screenshot, drawn as the menu draws them), the style submenu likewise;
#   - "О программе" shows the box with that title, the information icon, one OK button
#     and the program line first;
#   - "Папка снимков" opens the folder of the folder box in the shell's file browser, also
#     as the user changed the box without closing the window, and does nothing for a
#     missing folder or an empty box;
#   - a left double click shows the settings window; "Выход" while it is shown ends the
#     program with exit code 0, stores nothing of the window and leaves no icon behind.
set -uo pipefail
. "$(dirname "$0")/tray_support.sh"

browser_windows=()  # file browser windows opened here, closed at the end
cleanup() {
  local window
  for window in "${browser_windows[@]}"; do driver post "hwnd:$window" 0x10 0 0 >/dev/null 2>&1; done
  support_cleanup
}
trap cleanup EXIT

# Two folders for the folder command; their names are the titles of the browser's windows.
mkdir -p "$work/shots_one" "$work/shots_two"
folder_one="$(windows_path "$work/shots_one")\\"
folder_two="$(windows_path "$work/shots_two")\\"
# The standard style: the system draws the menu, so its texts can be found exactly as the
# system draws a menu item's text (the painted styles have their own test).
printf 'PathEkran = %s\r\nStyleMenu = 0\r\n' "$folder_one" >"$ini"
cp "$ini" "$work/ini.expected"

# Waits up to $2 ms for a new visible window of the shell's file browser titled $1 (one
# that was not in $work/before); prints its handle.
wait_browser_window() {
  local title=$1 i line
  for i in $(seq $(($2 / 200))); do
    line=$(top_levels | comm -13 "$work/before" - | awk -F'\t' -v t="$title" '$3 == "ExplorerWClass" && $4 == t' | head -n 1)
    if [ -n "$line" ]; then
      echo "${line%%$'\t'*}"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

close_browser_window() {
  driver post "hwnd:$1" 0x10 0 0 >/dev/null || fail "cannot close the browser window $1"
  local i
  for i in $(seq 50); do
    driver info "hwnd:$1" >/dev/null || return 0
    sleep 0.1
  done
  fail "the browser window $1 did not close"
}

# The folder command through the menu; $1 is the title of the browser window expected, or
# "" when nothing may open.
folder_command() {
  top_levels >"$work/before"
  open_menu
  click_menu_item "Папка снимков"
  if [ -n "$1" ]; then
    local window
    window=$(wait_browser_window "$1" 15000) || fail "no file browser window \"$1\" opened; new windows:
$(top_levels | comm -13 "$work/before" -)"
    browser_windows+=("$window")
    close_browser_window "$window"
    echo "the folder command opened \"$1\" in the file browser"
  else
    # Nothing to wait for: a few seconds in which no window may appear.
    sleep 3
    local new
    new=$(top_levels | comm -13 "$work/before" -)
    [ -z "$new" ] || fail "the folder command opened something: $new"
  fi
}

# Replaces the text of the settings window's folder box (gadget 1) as a user does.
type_folder_box() {
  local rect x y w h
  rect=$(driver control class:WindowClass_0 1) || fail "no folder box"
  read -r x y w h <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
  driver key 17 65 || fail "cannot select the folder box's text"  # Ctrl+A
  driver key 46 || fail "cannot delete the folder box's text"     # Delete
  if [ -n "$1" ]; then driver type "$1" || fail "cannot type into the folder box"; fi
}

start_program
visible=$(driver windows "$windows_pid") || fail "cannot list the windows of process $windows_pid"
[ -z "$visible" ] || fail "visible at start: $visible"
icon=$(tray_icon_point 15000) || fail "no tray icon appeared"
read -r icon_x icon_y <<<"$icon"

# A single left click: nothing.
xdotool mousemove "$icon_x" "$icon_y" click 1
sleep 2
visible=$(driver windows "$windows_pid")
[ -z "$visible" ] || fail "a single left click showed: $visible"
menu_rect 100 >/dev/null && fail "a single left click opened a menu"
echo "a single left click did nothing"

# The menu at the pointer, with its texts.
open_menu
[ "$menu_x" -eq $((click_x - 1)) ] && [ "$menu_y" -eq $((click_y - 1)) ] ||
  fail "menu at $menu_x,$menu_y for a click at $click_x,$click_y"
screenshot "$work/screen.png"
"$CONVERT" "$work/screen.png" -crop "${menu_w}x${menu_h}+${menu_x}+${menu_y}" +repage "$work/menu.png"
last_y=-1
for text in "Папка снимков" "Стиль меню" "Настройки" "О программе" "Выход"; do
  at=$(find_menu_text "$work/menu.png" "$text") || fail "the menu does not show \"$text\""
  read -r _ y <<<"$at"
  [ "$y" -gt "$last_y" ] || fail "\"$text\" is not below the item before it"
  last_y=$y
done
# The same search fails for the text as an 8-bit code page other than 1251 would show it.
find_menu_text "$work/menu.png" "Ïàïêà ñíèìêîâ" >/dev/null && fail "the text search finds anything"
echo "right click: menu at $menu_x,$menu_y (pointer $click_x,$click_y) with its five texts in order"

# The style submenu, opened by pointing at its item.
at=$(find_menu_text "$work/menu.png" "Стиль меню")
read -r x y <<<"$at"
xdotool mousemove $((menu_x + x + 5)) $((menu_y + y + 5))
submenu=""
for i in $(seq 50); do
  submenu=$(top_levels | awk -F'\t' '$3 == "#32768" { print $1 }' | while read -r window; do
    info=$(driver info "hwnd:$window") || continue
    IFS=$'\t' read -r _ outer _ <<<"$info"
    [ "$outer" != "$menu_x $menu_y $menu_w $menu_h" ] && echo "$outer"
  done | head -n 1)
  [ -n "$submenu" ] && break
  sleep 0.1
done
[ -n "$submenu" ] || fail "the style submenu did not open"
read -r sub_x sub_y sub_w sub_h <<<"$submenu"
screenshot "$work/screen.png"
"$CONVERT" "$work/screen.png" -crop "${sub_w}x${sub_h}+${sub_x}+${sub_y}" +repage "$work/submenu.png"
# "Значки" is greyed under the standard style (the painted styles' test reads it).
for text in "Стандартный" "Офис 2000" "Офис XP" "Офис 2003" "Фиолетовый" "Чёрный" "Серый" "Зелёный"; do
  find_menu_text "$work/submenu.png" "$text" >/dev/null || fail "the style submenu does not show \"$text\""
done
close_menu
echo "the style submenu shows its eight style texts"

# About.
open_menu
click_menu_item "О программе"
driver find "title:О программе" 5000 >/dev/null || fail "no box titled \"О программе\""
check_and_close_box "О программе" "Ekranix v1.0 — программа для снятия скриншотов с экрана компьютера" 32516
driver iconpicture "$(windows_path "$work/error.bmp")" 32513 || fail "cannot draw the error icon"
"$COMPARE" -metric AE "$work/icon.png" "$work/error.bmp" null: 2>/dev/null && fail "the icon comparison tells nothing"
echo "about: the box with its title, the information icon, one OK button and the program line"

# The folder command with the folder of the preference file.
folder_command shots_one

# A left double click shows the settings window.
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
for i in $(seq 50); do
  info=$(driver info class:WindowClass_0) && [ "${info%%$'\t'*}" = 1 ] && break
  sleep 0.1
done
[ "${info%%$'\t'*}" = 1 ] || fail "a left double click did not show the settings window"
echo "a left double click showed the settings window"

# The folder box as the user leaves it, not stored: a missing folder, nothing, another folder.
type_folder_box "$(windows_path "$work/missing")\\"
folder_command ""
type_folder_box ""
folder_command ""
type_folder_box "$folder_two"
folder_command shots_two
echo "the folder command ignored a missing folder and an empty box, and followed the box as typed"

# Exit while the settings window is shown (with a folder typed but not stored).
open_menu
click_menu_item "Выход"
wait_program_end 10
[ "$program_code" = 0 ] || fail "exit code $program_code after Exit"
cmp -s "$ini" "$work/ini.expected" || fail "the preference file changed: $(od -c "$ini" | head -n 5)"
for i in $(seq 50); do
  tray_is_shown || break
  sleep 0.1
done
tray_is_shown && fail "the tray icon stayed after Exit"
echo "Exit with the settings window shown: exit code 0, nothing stored, no icon left"
