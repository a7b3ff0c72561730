#!/usr/bin/env bash
# Ekranix.exe under Wine, driven through its tray icon with real X clicks:
#   - a single left click does nothing; a right click opens the menu with its top-left
#     corner one pixel up and left of the pointer, its texts drawn in Cyrillic in order, the
#     style submenu likewise;
#   - "О программе" shows the box with that title, the information icon, one OK button
#     and the program line first;
#   - "Папка снимков" does nothing for a missing folder or an empty box in the folder box
#     (where it opens the shell's file browser is folder_command_test.sh);
#   - a left double click shows the settings window; "Выход" while it is shown ends the
#     program with exit code 0, stores nothing of the window and leaves no icon behind.
# The standard style: the system draws the menu, so its texts can be found exactly as the
# system draws a menu item's text (the painted styles have their own test).
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/shots"
write_ini "PathEkran = $(windows_path "$work/shots")\\" "StyleMenu = 0"
cp "$ini" "$work/ini.expected"

tray_icon_count_is() { [ "$(tray_icon_count)" = "$1" ]; }
top_levels() { driver toplevels | sort; }
# The folder command through the menu, which may open nothing: a few seconds in which no
# window may appear.
folder_command_opens_nothing() {
  top_levels >"$work/before"
  menu_choose_text "Папка снимков"
  quiet_period 3
  local new
  new=$(top_levels | comm -13 "$work/before" -)
  [ -z "$new" ] || fail "the folder command opened something: $new"
}

desktop_shell
program_start
visible=$(driver windows "$program_wpid") || fail "cannot list the windows of process $program_wpid"
[ -z "$visible" ] || fail "visible at start: $visible"
read -r icon_x icon_y <<<"$(tray_point)"

# A single left click: nothing.
xdotool mousemove "$icon_x" "$icon_y" click 1
quiet_period 2
visible=$(driver windows "$program_wpid")
[ -z "$visible" ] || fail "a single left click showed: $visible"
menu_count_is 0 || fail "a single left click opened a menu"
echo "a single left click did nothing"

# The menu at the pointer, with its texts.
tray_open_menu
read -r menu_left menu_top menu_right menu_bottom <<<"$MENU"
[ "$menu_left" -eq $((click_x - 1)) ] && [ "$menu_top" -eq $((click_y - 1)) ] ||
  fail "menu at $menu_left,$menu_top for a click at $click_x,$click_y"
last_y=-1
for text in "Папка снимков" "Стиль меню" "Настройки" "О программе" "Выход"; do
  at=$(menu_text_at "$MENU" "$text") || fail "the menu does not show \"$text\""
  read -r _ y <<<"$at"
  [ "$y" -gt "$last_y" ] || fail "\"$text\" is not below the item before it"
  last_y=$y
done
# The same search fails for the text as an 8-bit code page other than 1251 would show it.
menu_text_at "$MENU" "Ïàïêà ñíèìêîâ" >/dev/null && fail "the text search finds anything"
echo "right click: menu at $menu_left,$menu_top (pointer $click_x,$click_y) with its five texts in order"

# The style submenu, opened by pointing at its item. "Значки" is greyed under the standard
# style (the painted styles' test reads it).
# shellcheck disable=SC2046
menu_open_submenu $(menu_text_point "$MENU" "Стиль меню")
for text in "Стандартный" "Офис 2000" "Офис XP" "Офис 2003" "Фиолетовый" "Чёрный" "Серый" "Зелёный"; do
  menu_text_at "$SUBMENU" "$text" >/dev/null || fail "the style submenu does not show \"$text\""
done
menu_close_all
echo "the style submenu shows its eight style texts"

# About.
menu_choose_text "О программе"
box_check_and_close "О программе" "Ekranix v1.0 — программа для снятия скриншотов с экрана компьютера" IDI_INFORMATION
echo "about: the box with its title, the information icon, one OK button and the program line"

# A left double click shows the settings window.
wait_for 20000 "the program still tracks a menu" not_in_menu
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
wait_for 20000 "a left double click did not show the settings window" window_visible "$program_window"
echo "a left double click showed the settings window"

# The folder box as the user leaves it, not stored: a missing folder, nothing.
control_type GADGET_FOLDER "$(windows_path "$work/missing")\\"
folder_command_opens_nothing
control_type GADGET_FOLDER ""
folder_command_opens_nothing
echo "the folder command ignored a missing folder and an empty box"

# Exit while the settings window is shown (with a folder typed but not stored).
menu_choose_text "Выход"
program_wait_end 20
[ "$program_code" = 0 ] || fail "exit code $program_code after Exit"
cmp -s "$ini" "$work/ini.expected" || fail "the preference file changed: $(od -c "$ini" | head -n 5)"
wait_for 20000 "the tray icon stayed after Exit" tray_icon_count_is 0
echo "Exit with the settings window shown: exit code 0, nothing stored, no icon left"
