# Shared by the tray scripts (sourced, not a test of its own): the driver, the program
# started from the Unix side, the tray icon's place, screenshots and picture searches.
# Runs inside the Wine session of the test run (DISPLAY and WINEPREFIX set).

: "${EKRANIX_EXE:?}" "${EKRANIX_DRIVER:?}"
# Texts handed to Wine programs on their command line are UTF-8.
export LC_ALL=C.UTF-8

# The ImageMagick of the system.
IMPORT=/usr/bin/import
CONVERT=/usr/bin/convert
COMPARE=/usr/bin/compare

work=$(mktemp -d "${TMPDIR:-/tmp}/ekranix-tray.XXXXXX")
program_pid=""  # the Unix process of Ekranix.exe, while it runs

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The driver is a Windows console program: its lines end in CR LF.
driver() { wine "$EKRANIX_DRIVER" "$@" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# A Unix path as Windows programs see it (Wine's Z: drive).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The desktop's shell (Wine's explorer) is started by the first program that needs the
# desktop, and keeps that program's standard handles: let it be one whose handles lead
# nowhere, so that the shell does not hold this script's output open.
wine "$EKRANIX_DRIVER" shell 10000 </dev/null >/dev/null 2>&1 || fail "the session has no shell"

# The preference file, in the temporary folder as the program sees it.
windows_temp=$(wine cmd /c 'if defined TMP (echo %TMP%) else (echo %TEMP%)' 2>/dev/null | tr -d '\r' | tail -n 1)
[ -n "$windows_temp" ] || fail "no temporary folder from Wine"
unix_temp=$(winepath -u "$windows_temp" 2>/dev/null | tr -d '\r')
[ -d "$unix_temp" ] || fail "temporary folder $windows_temp ($unix_temp) is not there"
ini="$unix_temp/Ekranix v1.0.ini"
ini_saved=""
if [ -f "$ini" ]; then
  ini_saved="$work/ini.saved"
  cp -p "$ini" "$ini_saved"
fi

stop_program() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  program_pid=""
}

support_cleanup() {
  stop_program
  if [ -n "$ini_saved" ]; then cp -p "$ini_saved" "$ini"; else rm -f "$ini"; fi
  rm -rf "$work"
}

# Starts Ekranix.exe (from the Unix side, so that the shell knows its exit code) and waits
# for window 0; sets program_pid and windows_pid.
start_program() {
  wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1 &
  program_pid=$!
  local found
  found=$(driver find class:WindowClass_0 15000) || fail "window 0 (WindowClass_0) did not appear"
  read -r _ windows_pid <<<"$found"
}

# Waits up to $1 seconds for the program to end and sets program_code to its exit code;
# fails when it is still running. (Not in a subshell: only this shell can wait for it.)
wait_program_end() {
  local i
  for i in $(seq $(($1 * 10))); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "still running $1 s later"
  wait "$program_pid"
  program_code=$?
  program_pid=""
}

# Wine's own notification area (there is no X tray on the test display): a window whose
# client area holds the icons side by side in square cells, in the order they were added.
# Prints "X Y" of the first cell's centre once the window is shown, within $1 ms.
tray_icon_point() {
  local i info visible client x y w h
  for i in $(seq $((${1:-10000} / 100))); do
    if info=$(driver info "title:Wine System Tray"); then
      IFS=$'\t' read -r visible _ client _ <<<"$info"
      read -r x y w h <<<"$client"
      if [ "$visible" = 1 ] && [ "$h" -gt 0 ]; then
        echo "$((x + h / 2)) $((y + h / 2))"
        return 0
      fi
    fi
    sleep 0.1
  done
  return 1
}

tray_is_shown() {
  local info visible
  info=$(driver info "title:Wine System Tray") || return 1
  IFS=$'\t' read -r visible _ <<<"$info"
  [ "$visible" = 1 ]
}

# "X Y W H" of the open popup menu (window class #32768), waiting up to $1 ms.
menu_rect() {
  local i info visible outer
  for i in $(seq $((${1:-5000} / 100))); do
    if info=$(driver info "class:#32768"); then
      IFS=$'\t' read -r visible outer _ <<<"$info"
      if [ "$visible" = 1 ]; then
        echo "$outer"
        return 0
      fi
    fi
    sleep 0.1
  done
  return 1
}

# Right-clicks the tray icon; sets menu_x menu_y menu_w menu_h and click_x click_y.
# The button is held for a moment, as a hand holds it: the tray window takes the X focus
# when the button goes down, and the program, which takes the focus back for its menu,
# must hear of that before the release opens the menu. (A press and release in the same
# instant can leave the focus change to arrive during the menu, which then closes.)
open_menu() {
  local at
  at=$(tray_icon_point 10000) || fail "the tray icon is not shown"
  read -r click_x click_y <<<"$at"
  xdotool mousemove "$click_x" "$click_y" mousedown 3 sleep 0.15 mouseup 3
  local rect
  rect=$(menu_rect 5000) || fail "no menu opened after a right click on the tray icon at $at"
  read -r menu_x menu_y menu_w menu_h <<<"$rect"
}

# Closes an open menu with a click on an empty place of the screen.
close_menu() {
  xdotool mousemove 1800 1000 click 1
  local i
  for i in $(seq 50); do
    menu_rect 100 >/dev/null || return 0
  done
  fail "the menu did not close"
}

screenshot() { "$IMPORT" -window root "$1" || fail "no screenshot"; }

# Where TEXT, drawn as a menu item's text is drawn, lies in the picture FILE: prints "X Y"
# of its exact match, or fails.
find_menu_text() {
  local picture=$1 text=$2 reference="$work/text.bmp" result
  driver textpicture "$(windows_path "$reference")" "$text" || fail "cannot draw \"$text\""
  result=$("$COMPARE" -subimage-search -metric AE "$picture" "$reference" null: 2>&1)
  case $result in
    "0 @ "*) echo "${result#0 @ }" | tr ',' ' ' ;;
    *) return 1 ;;
  esac
}

# Clicks the menu item showing TEXT in the open menu.
click_menu_item() {
  local shot="$work/menu-click.png" at x y
  screenshot "$work/screen.png"
  "$CONVERT" "$work/screen.png" -crop "${menu_w}x${menu_h}+${menu_x}+${menu_y}" +repage "$shot"
  at=$(find_menu_text "$shot" "$1") || fail "no item \"$1\" in the menu"
  read -r x y <<<"$at"
  xdotool mousemove $((menu_x + x + 5)) $((menu_y + y + 5)) click 1
}

# The visible top-level windows of every process, one "HWND<tab>PID<tab>CLASS<tab>TITLE" a line.
top_levels() { driver toplevels | sort; }

# Sleeps until the shell's clock SECONDS reaches $1.
sleep_until() {
  local left=$(($1 - SECONDS))
  if [ "$left" -gt 0 ]; then sleep "$left"; fi
}

# The message box titled $1 of the program, with its one OK button, the first line of its
# text $2 and the system icon $3 (32513 error, 32516 information); closes it with a click
# on OK and waits until it is gone. The icon as the screen showed it stays in
# $work/icon.png.
check_and_close_box() {
  local title=$1 text=$2 icon_id=$3 box box_pid
  box=$(driver find "title:$title") || fail "no box titled \"$title\""
  read -r _ box_pid <<<"$box"
  [ "$box_pid" = "$windows_pid" ] || fail "the box belongs to process $box_pid, not $windows_pid"
  driver children "title:$title" >"$work/box"
  local buttons
  buttons=$(awk -F'\t' '$2 == "Button"' "$work/box")
  [ "$(printf '%s\n' "$buttons" | wc -l)" = 1 ] && [ "$(cut -f4 <<<"$buttons")" = OK ] ||
    fail "the box's buttons: $buttons"
  local shown
  shown=$(awk -F'\t' '$2 == "Static" && $4 != "" { print $4; exit }' "$work/box" | sed 's/\\n.*//')
  [ "$shown" = "$text" ] || fail "the box's first line is \"$shown\""
  local x y w h
  read -r x y w h <<<"$(awk -F'\t' '$2 == "Static" && $4 == "" { print $3; exit }' "$work/box")"
  [ -n "${h:-}" ] || fail "the box shows no icon"
  screenshot "$work/screen.png"
  "$CONVERT" "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/icon.png"
  driver iconpicture "$(windows_path "$work/expected.bmp")" "$icon_id" || fail "cannot draw icon $icon_id"
  "$COMPARE" -metric AE "$work/icon.png" "$work/expected.bmp" null: 2>/dev/null ||
    fail "the box's icon is not system icon $icon_id"
  read -r x y w h <<<"$(cut -f3 <<<"$buttons")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  local i
  for i in $(seq 50); do
    driver find "title:$title" >/dev/null || return 0
    sleep 0.1
  done
  fail "the box \"$title\" did not close on OK"
}
