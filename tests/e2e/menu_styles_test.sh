#!/usr/bin/env bash
# Ekranix.exe's tray menu under real X clicks on its icon in the "Wine System Tray" window:
# a right click opens the menu in the style the preference file names; each of the eight
# style items chosen through the "Стиль меню" submenu changes the next opening and writes
# "StyleMenu" and "IconState" at once; "Стандартный" gives the system's drawing with
# "Значки" greyed and unticked; "Значки" turns the four command icons off and on; a click
# on a separator or on the greyed "Значки" sends nothing. Screens are read pixel by pixel.
set -uo pipefail
# shellcheck source=tray_menu.bash
. "$EKRANIX_SOURCE_DIR/tests/e2e/tray_menu.bash"

unix_pid=
ini=
work=$(mktemp -d)
cleanup() {
  if [ -n "$unix_pid" ] && kill -0 "$unix_pid" 2>/dev/null; then
    kill "$unix_pid" 2>/dev/null
    wait "$unix_pid" 2>/dev/null
  fi
  # The session's preference file as it was before, for the tests that follow.
  if [ -n "$ini" ]; then
    if [ -f "$work/ini.saved" ]; then cp -p "$work/ini.saved" "$ini"; else rm -f "$ini"; fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  # The last screen read, for a look afterwards.
  [ -f "$work/screen.png" ] && cp "$work/screen.png" "${EKRANIX_BINARY_DIR:-$work}/menu_styles_failed.png" 2>/dev/null
  exit 1
}

# The items, top to bottom: the menu and the submenu.
TOP_FOLDER=0 TOP_STYLES=2 TOP_SETTINGS=3 TOP_ABOUT=4 TOP_EXIT=6 TOP_SEPARATOR=1
SUB_ICONS=9
STYLE_NAMES=("Стандартный" "Офис 2000" "Офис XP" "Офис 2003" "Фиолетовый" "Чёрный" "Серый" "Зелёный")
# Frame line and column colour of StyleMenu 2 to 7 (skin styles 1 to 6); their inner rings
# are all 243,243,243.
FRAME=("" "" "120,116,86" "0,0,137" "124,1,40" "64,66,96" "129,129,129" "125,1,61")
COLUMN=("" "" "230,225,209" "240,244,253" "240,244,253" "240,244,253" "230,230,230" "238,250,250")
BACK="243,243,243"

temp_dir=$(driver tempdir) || fail "no temporary folder from the driver"
ini="$(winepath -u "$temp_dir" 2>/dev/null)/Ekranix v1.0.ini"
[ -f "$ini" ] && cp -p "$ini" "$work/ini.saved"
saved() { tr -d '\r' <"$ini" 2>/dev/null | grep -E '^(StyleMenu|IconState) = ' | tr '\n' ' '; }
# Waits up to two seconds for the file to hold the two values.
wait_saved() {
  local want="StyleMenu = $1 IconState = $2 " waited=0
  while [ "$(saved)" != "$want" ]; do
    [ "$waited" -ge 2000 ] && fail "the preference file holds '$(saved)', not '$want'"
    sleep 0.05
    waited=$((waited + 50))
  done
}

# Opens the menu and reads it: TOP (its rectangle), top.px (its pixels), TOP_BANDS.
read_menu() {
  close_menus || fail "a menu stays open"
  TOP=$(open_tray_menu) || fail "a right click on the tray icon opened no menu"
  settled_popup_pixels "$work/screen.png" "$TOP" "$work/top.px" || fail "the menu's picture does not settle"
  TOP_BANDS=$(popup_bands <"$work/top.px")
  [ "$(grep -c . <<<"$TOP_BANDS")" = 7 ] || fail "the menu shows $(grep -c . <<<"$TOP_BANDS") rows, not 7"
}
# With the menu open: points at "Стиль меню" and reads the submenu: SUB, sub.px, SUB_BANDS.
read_submenu() {
  local popups
  # shellcheck disable=SC2046
  xdotool mousemove $(band_point "$TOP" "$TOP_BANDS" "$TOP_STYLES")
  popups=$(wait_popups 2 5000) || fail "the submenu did not open"
  SUB=$(grep -vxF "$TOP" <<<"$popups")
  settled_popup_pixels "$work/screen.png" "$SUB" "$work/sub.px" || fail "the submenu's picture does not settle"
  SUB_BANDS=$(popup_bands <"$work/sub.px")
  [ "$(grep -c . <<<"$SUB_BANDS")" = 10 ] || fail "the submenu shows $(grep -c . <<<"$SUB_BANDS") rows, not 10"
}
band_rows() { sed -n "$(($2 + 1))p" <<<"$1"; }
click_band() {
  # shellcheck disable=SC2046
  xdotool mousemove $(band_point "$1" "$2" "$3") click 1
}

# The icon of a command row: pixels of its icon column unlike the plain column of the
# "Стиль меню" row, which has no icon.
icon_pixels() {
  local top bottom ref_top ref_bottom
  read -r top bottom <<<"$(band_rows "$TOP_BANDS" "$1")"
  read -r ref_top ref_bottom <<<"$(band_rows "$TOP_BANDS" "$TOP_STYLES")"
  pixels_unlike_row "$work/top.px" 3 19 "$((top - 2))" "$((bottom + 2))" "$(((ref_top + ref_bottom) / 2))"
}
# A tick in a submenu row: dark pixels left of the text.
tick_pixels() {
  local top bottom
  read -r top bottom <<<"$(band_rows "$SUB_BANDS" "$1")"
  dark_pixels "$work/sub.px" 3 19 "$((top - 3))" "$((bottom + 3))"
}
# The darkest ink of a submenu row's text, as R + G + B. Greyed text is much lighter than
# the text of the enabled rows in every style.
text_darkest() {
  local top bottom
  read -r top bottom <<<"$(band_rows "$SUB_BANDS" "$1")"
  darkest_pixel "$work/sub.px" 30 60 "$top" "$bottom"
}

# The menu as StyleMenu and IconState should draw it, read from a fresh opening.
check_menu() {
  local style=$1 icons=$2 what="StyleMenu $1 (${STYLE_NAMES[$1]}), IconState $2" row n faults
  read_menu
  local ring
  ring=$(pixel_at "$work/top.px" 10 0)
  if [ "$style" -ge 2 ]; then
    n=$(ring_pixels_unlike "$work/top.px" "${FRAME[$style]}")
    [ "$n" = 0 ] || fail "$what: $n pixels of the frame line are not ${FRAME[$style]}"
    faults=$(skin_frame_faults "$work/top.px" "${FRAME[$style]}" "$BACK" "${COLUMN[$style]}")
    [ -z "$faults" ] || fail "$what: the frame is wrong: $(head -n5 <<<"$faults")"
  else
    for n in "${FRAME[@]}"; do
      [ -z "$n" ] || [ "$ring" != "$n" ] || fail "$what: a skin frame line ($ring) around the system's border"
    done
  fi
  for row in $TOP_FOLDER $TOP_SETTINGS $TOP_ABOUT $TOP_EXIT; do
    n=$(icon_pixels "$row")
    if [ "$icons" = 1 ] && [ "$style" != 0 ]; then
      [ "$n" -ge 40 ] || fail "$what: row $row has no icon ($n pixels)"
    else
      [ "$n" = 0 ] || fail "$what: row $row shows an icon ($n pixels)"
    fi
  done
  read_submenu
  for row in 0 1 2 3 4 5 6 7; do
    n=$(tick_pixels "$row")
    if [ "$row" = "$style" ]; then
      [ "$n" -ge 5 ] || fail "$what: \"${STYLE_NAMES[$row]}\" carries no tick"
    else
      [ "$n" = 0 ] || fail "$what: \"${STYLE_NAMES[$row]}\" carries a tick ($n pixels)"
    fi
  done
  n=$(tick_pixels $SUB_ICONS)
  local enabled_ink icons_ink
  enabled_ink=$(text_darkest 0)
  icons_ink=$(text_darkest $SUB_ICONS)
  if [ "$style" = 0 ]; then
    [ "$n" = 0 ] || fail "$what: \"Значки\" is ticked"
    [ "$icons_ink" -gt $((enabled_ink + 100)) ] || fail "$what: \"Значки\" is not greyed ($icons_ink, $enabled_ink)"
  else
    [ "$icons_ink" -le $((enabled_ink + 40)) ] || fail "$what: \"Значки\" is greyed ($icons_ink, $enabled_ink)"
    if [ "$icons" = 1 ]; then
      [ "$n" -ge 5 ] || fail "$what: \"Значки\" is not ticked"
    else
      [ "$n" = 0 ] || fail "$what: \"Значки\" is ticked"
    fi
  fi
  echo "ok: $what"
}

# Chooses an item of the submenu with a click; the menu closes.
choose_in_submenu() {
  read_menu
  read_submenu
  click_band "$SUB" "$SUB_BANDS" "$1"
  local waited=0
  while [ -n "$(open_popups)" ]; do
    [ "$waited" -ge 3000 ] && fail "the menu stayed open after a click on submenu row $1"
    sleep 0.05
    waited=$((waited + 50))
  done
}

# A click that must send nothing: the menu stays open and the file keeps its values.
click_sends_nothing() {
  local popup=$1 bands=$2 row=$3 what=$4 before
  before=$(saved)
  click_band "$popup" "$bands" "$row"
  sleep 0.5
  [ -n "$(open_popups)" ] || fail "$what: the menu closed"
  [ "$(saved)" = "$before" ] || fail "$what: the file changed to '$(saved)'"
  kill -0 "$unix_pid" 2>/dev/null || fail "$what: the program ended"
  echo "ok: $what sends nothing"
}

# --- Start with StyleMenu 2 ("Офис XP", skin style 1) and icons on.
printf 'StyleMenu = 2\r\nIconState = 1\r\n' >"$ini" || fail "cannot write $ini"
wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1 &
unix_pid=$!
wait_tray_icon 20000 >/dev/null || fail "no icon in the Wine System Tray window"

check_menu 2 1
read_menu
click_sends_nothing "$TOP" "$TOP_BANDS" "$TOP_SEPARATOR" "a click on the first separator"
read_menu
click_sends_nothing "$TOP" "$TOP_BANDS" 5 "a click on the second separator"

# --- Every style item through the submenu, the standard one first; back to 2 at the end.
for style in 0 1 3 4 5 6 7 2; do
  choose_in_submenu "$style"
  wait_saved "$style" 1
  check_menu "$style" 1
  if [ "$style" = 0 ]; then
    click_sends_nothing "$SUB" "$SUB_BANDS" "$SUB_ICONS" "a click on the greyed \"Значки\""
    # A skin style brings the icons back (checked by the next pass).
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
click_band "$TOP" "$TOP_BANDS" "$TOP_EXIT"
for _ in $(seq 50); do kill -0 "$unix_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$unix_pid" 2>/dev/null && fail "still running 5 seconds after \"Выход\""
wait "$unix_pid"
unix_code=$?
unix_pid=
[ "$unix_code" = 0 ] || fail "ended with exit code $unix_code after \"Выход\""
echo "ok: \"Выход\" ended the program with exit code 0"
