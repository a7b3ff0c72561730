#!/usr/bin/env bash
# Ekranix.exe's tray menu under real X clicks on its icon: a right click opens the menu in
# the style the preference file names; each of the eight style items chosen through the
# "Стиль меню" submenu changes the next opening on the screen and writes "StyleMenu" and
# "IconState" at once; "Стандартный" gives the system's drawing with "Значки" greyed and
# unticked; "Значки" turns the four command icons off and on; a click on a separator or on
# the greyed "Значки" sends nothing. What the painted frame is pixel for pixel is the
# Windows tests' (menu_frames_test.cpp): here, that the style took effect on the screen.
. "$(dirname "$0")/lib.sh"

# The items, top to bottom: the menu and the submenu.
TOP_FOLDER=0 TOP_STYLES=2 TOP_SETTINGS=3 TOP_ABOUT=4 TOP_EXIT=6 TOP_SEPARATOR=1
SUB_ICONS=9
STYLE_NAMES=("Стандартный" "Офис 2000" "Офис XP" "Офис 2003" "Фиолетовый" "Чёрный" "Серый" "Зелёный")
# The frame line of StyleMenu 2 to 7 (skin styles 1 to 6).
FRAME=("" "" "120,116,86" "0,0,137" "124,1,40" "64,66,96" "129,129,129" "125,1,61")

saved() { tr -d '\r' <"$ini" 2>/dev/null | grep -E '^(StyleMenu|IconState) = ' | tr '\n' ' '; }
saved_is() { [ "$(saved)" = "$1" ]; }
wait_saved() { wait_for 10000 "the preference file does not hold StyleMenu $1, IconState $2" saved_is "StyleMenu = $1 IconState = $2 "; }

# field BANDS N F: field F (1 top, 2 bottom, 3 icon, 4 tick, 5 darkest) of band N.
field() { sed -n "$(($2 + 1))p" <<<"$1" | cut -d' ' -f"$3"; }
band_point() { BANDS=$2 menu_band_point "$1" "$3"; }

# Opens the menu and reads it: MENU, TOP_RING, TOP_RING_UNLIKE, TOP_BANDS.
read_menu() {
  tray_open_menu
  menu_look "$MENU"
  TOP_RING=$RING TOP_RING_UNLIKE=$RING_UNLIKE TOP_BANDS=$BANDS
  [ "$(band_count)" = 7 ] || fail "the menu shows $(band_count) rows, not 7"
}
# With the menu open: points at "Стиль меню" and reads the submenu: SUBMENU, SUB_BANDS.
read_submenu() {
  # shellcheck disable=SC2046
  menu_open_submenu $(band_point "$MENU" "$TOP_BANDS" "$TOP_STYLES")
  menu_look "$SUBMENU"
  SUB_BANDS=$BANDS
  [ "$(band_count)" = 10 ] || fail "the submenu shows $(band_count) rows, not 10"
}

# The menu as StyleMenu and IconState should show it, read from a fresh opening.
check_menu() {
  local style=$1 icons=$2 what="StyleMenu $1 (${STYLE_NAMES[$1]}), IconState $2" row n
  read_menu
  if [ "$style" -ge 2 ]; then
    [ "$TOP_RING" = "${FRAME[$style]}" ] && [ "$TOP_RING_UNLIKE" = 0 ] ||
      fail "$what: the frame line is $TOP_RING ($TOP_RING_UNLIKE pixels unlike it), not ${FRAME[$style]}"
  else
    for n in "${FRAME[@]}"; do
      [ -z "$n" ] || [ "$TOP_RING" != "$n" ] || fail "$what: a skin frame line ($TOP_RING) around the system's border"
    done
  fi
  for row in $TOP_FOLDER $TOP_SETTINGS $TOP_ABOUT $TOP_EXIT; do
    n=$(field "$TOP_BANDS" "$row" 3)
    if [ "$icons" = 1 ] && [ "$style" != 0 ]; then
      [ "$n" -ge 40 ] || fail "$what: row $row has no icon ($n pixels)"
    else
      [ "$n" = 0 ] || fail "$what: row $row shows an icon ($n pixels)"
    fi
  done
  read_submenu
  for row in 0 1 2 3 4 5 6 7; do
    n=$(field "$SUB_BANDS" "$row" 4)
    if [ "$row" = "$style" ]; then
      [ "$n" -ge 5 ] || fail "$what: \"${STYLE_NAMES[$row]}\" carries no tick"
    else
      [ "$n" = 0 ] || fail "$what: \"${STYLE_NAMES[$row]}\" carries a tick ($n pixels)"
    fi
  done
  local tick enabled_ink icons_ink
  tick=$(field "$SUB_BANDS" $SUB_ICONS 4)
  enabled_ink=$(field "$SUB_BANDS" 0 5)
  icons_ink=$(field "$SUB_BANDS" $SUB_ICONS 5)
  if [ "$style" = 0 ]; then
    [ "$tick" = 0 ] || fail "$what: \"Значки\" is ticked"
    [ "$icons_ink" -gt $((enabled_ink + 100)) ] || fail "$what: \"Значки\" is not greyed ($icons_ink, $enabled_ink)"
  else
    [ "$icons_ink" -le $((enabled_ink + 40)) ] || fail "$what: \"Значки\" is greyed ($icons_ink, $enabled_ink)"
    if [ "$icons" = 1 ]; then
      [ "$tick" -ge 5 ] || fail "$what: \"Значки\" is not ticked"
    else
      [ "$tick" = 0 ] || fail "$what: \"Значки\" is ticked"
    fi
  fi
  echo "ok: $what"
}

# Chooses an item of the submenu with a click; the menus close.
choose_in_submenu() {
  read_menu
  read_submenu
  # shellcheck disable=SC2046
  menu_click_point "$SUBMENU" $(band_point "$SUBMENU" "$SUB_BANDS" "$1")
}

# A click that must send nothing: the menu stays open and the file keeps its values.
click_sends_nothing() {
  local popup=$1 bands=$2 row=$3 what=$4 before
  before=$(saved)
  # shellcheck disable=SC2046
  xdotool mousemove $(band_point "$popup" "$bands" "$row") click 1
  quiet_period 1
  [ -n "$(menu_popups)" ] || fail "$what: the menu closed"
  [ "$(saved)" = "$before" ] || fail "$what: the file changed to '$(saved)'"
  kill -0 "$program_pid" 2>/dev/null || fail "$what: the program ended"
  echo "ok: $what sends nothing"
}

# --- Start with StyleMenu 2 ("Офис XP", skin style 1) and icons on.
write_ini "StyleMenu = 2" "IconState = 1"
desktop_shell
program_start

check_menu 2 1
read_menu
click_sends_nothing "$MENU" "$TOP_BANDS" "$TOP_SEPARATOR" "a click on the first separator"
read_menu
click_sends_nothing "$MENU" "$TOP_BANDS" 5 "a click on the second separator"

# --- Every style item through the submenu, the standard one first; back to 2 at the end.
for style in 0 1 3 4 5 6 7 2; do
  choose_in_submenu "$style"
  wait_saved "$style" 1
  check_menu "$style" 1
  if [ "$style" = 0 ]; then
    click_sends_nothing "$SUBMENU" "$SUB_BANDS" "$SUB_ICONS" "a click on the greyed \"Значки\""
  fi
done

# --- "Значки" off and on again under "Офис XP".
choose_in_submenu "$SUB_ICONS"
wait_saved 2 0
check_menu 2 0
choose_in_submenu "$SUB_ICONS"
wait_saved 2 1
check_menu 2 1

# --- "Выход" from the menu ends the program with exit code 0.
read_menu
# shellcheck disable=SC2046
menu_click_point "$MENU" $(band_point "$MENU" "$TOP_BANDS" "$TOP_EXIT")
program_wait_end 20
[ "$program_code" = 0 ] || fail "ended with exit code $program_code after \"Выход\""
echo "ok: \"Выход\" ended the program with exit code 0"
