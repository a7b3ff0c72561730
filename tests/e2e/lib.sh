# The end-to-end library: everything the scripts in tests/e2e (and bench/screenshots.sh,
# scripts/menu-pictures and scripts/dpi-pictures) need to drive Ekranix.exe as a user
# drives it, each thing once.
# Sourced inside a Wine session (DISPLAY and WINEPREFIX set, see tests/harness/wine-run);
# needs EKRANIX_EXE and EKRANIX_DRIVER (CMake sets both, with EKRANIX_BINARY_DIR).
#
# What the screen shows is asked of the driver (tests/e2e/ekdriver.cpp), which reads the
# pixels itself; ImageMagick only compares whole pictures with the files the program wrote.
# Every wait is on a condition the program or the system can be asked about, with a bound
# that holds on a busy machine; a wait that runs out fails with what it saw last.
#
# Keys, messages, menu commands and gadgets go by the code's own names (VK_SNAPSHOT,
# WM_COMMAND, MENU_EXIT, GADGET_JPEG): the driver was compiled with the headers that give
# them their numbers, and hands its table to the scripts (see "The code's names" below).
#
#   Sections: basics (fail, driver, waits, clean-up) · the code's names · the preference
#   file · the program · the tray icon and its menu · the settings window · keys ·
#   screenshot files.
set -uo pipefail
: "${EKRANIX_EXE:?}" "${EKRANIX_DRIVER:?}"
# Texts handed to Wine programs on their command line, and read back, are UTF-8.
export LC_ALL=C.UTF-8

# ImageMagick of the system: a `convert` earlier in PATH may be something else.
IMPORT=/usr/bin/import
CONVERT=/usr/bin/convert
COMPARE=/usr/bin/compare
IDENTIFY=/usr/bin/identify

e2e_name=$(basename "$0" .sh)
work=$(mktemp -d "${EKRANIX_BINARY_DIR:-${TMPDIR:-/tmp}}/e2e-$e2e_name.XXXXXX") || exit 1

# --- Basics -----------------------------------------------------------------------------

# at_exit COMMAND: run at the end, whatever the end (last registered first).
e2e_cleanups=()
at_exit() { e2e_cleanups+=("$1"); }
e2e_exit() {
  local status=$? i
  for ((i = ${#e2e_cleanups[@]} - 1; i >= 0; i--)); do eval "${e2e_cleanups[i]}"; done
  rm -rf "$work"
  exit "$status"
}
trap e2e_exit EXIT
# A failure inside a command substitution ends the script too.
e2e_main=$BASHPID
trap 'exit 1' USR1

# fail MESSAGE: says what went wrong and what the desktop held, keeps a picture of the
# screen beside the build (e2e-failed-NAME.png), and ends the script.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${program_pid:-}" ] && ! kill -0 "$program_pid" 2>/dev/null && [ "$BASHPID" = "$e2e_main" ]; then
    wait "$program_pid"
    echo "  Ekranix.exe (process $program_pid) has ended with exit code $?" >&2
  fi
  {
    echo "  windows 0: $(driver appwindows | tr '\t\n' ' ;')"
    echo "  popups: $(menu_popups | tr '\n' ';')"
  } >&2 2>/dev/null
  [ -n "${EKRANIX_BINARY_DIR:-}" ] && "$IMPORT" -window root "$EKRANIX_BINARY_DIR/e2e-failed-$e2e_name.png" 2>/dev/null
  [ "$BASHPID" = "$e2e_main" ] || kill -USR1 "$e2e_main"
  exit 1
}

# The driver is a Windows console program: its lines end in CR LF.
driver() { wine "$EKRANIX_DRIVER" "$@" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# helper NAME ARG...: one of the helper programs of the Windows tests (tests/win/helpers).
helper() { wine "${EKRANIX_BINARY_DIR:?}/helpers/$1.exe" "${@:2}" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# --- The code's names ---------------------------------------------------------------------

# The driver's table (driver names): each name of a key, message, hotkey modifier, system
# icon, menu command or gadget in code_names, and as a shell variable of its own
# ($VK_SNAPSHOT, $((MENU_STYLE_FIRST + 1))) for the helper programs and for arithmetic.
declare -A code_names=()
while IFS='=' read -r code_name code_number; do
  [[ $code_name =~ ^[A-Z][A-Z0-9_]*$ && $code_number =~ ^[0-9]+$ ]] || fail "the driver's names: \"$code_name=$code_number\""
  code_names[$code_name]=$code_number
  printf -v "$code_name" '%s' "$code_number"
done < <(driver names)
[ -n "${code_names[VK_SNAPSHOT]:-}" ] || fail "the driver gave no names"
# names_only WHAT NAME...: fails unless each NAME is one of the code's names (a number is
# not: the scripts say what they mean).
names_only() {
  local what=$1 name
  shift
  for name in "$@"; do
    [ -n "$name" ] && [ -n "${code_names[$name]+set}" ] || fail "$what \"$name\" is none of the code's names (driver names)"
  done
}
# code_number NAME: the number of one of the code's names.
code_number() { names_only name "$1" && printf '%s' "${code_names[$1]}"; }

# Paths: a Unix path as Wine's Z: drive shows it, and a Windows path on the Unix side.
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# try_for MS COMMAND...: runs COMMAND every tenth of a second until it succeeds, for up to
# MS ms; its output of the last run is in $last_output (printed on success).
last_output=""
try_for() {
  local ms=$1 start
  shift
  start=$(now_ms)
  for (( ; ; )); do
    if last_output=$("$@" 2>&1); then
      [ -n "$last_output" ] && printf '%s\n' "$last_output"
      return 0
    fi
    [ $(($(now_ms) - start)) -ge "$ms" ] && return 1
    sleep 0.1
  done
}
# wait_for MS WHAT COMMAND...: the same, failing with "WHAT" and the last output.
wait_for() {
  local ms=$1 what=$2
  shift 2
  try_for "$ms" "$@" || fail "$what (waited $((ms / 1000)) s; last: ${last_output:-nothing})"
}

# quiet_period SECONDS: time in which something must NOT happen (no file, no window).
quiet_period() { sleep "$1"; }

# --- The preference file ------------------------------------------------------------------

# The file in the temporary folder as the program sees it (GetTempPath); the session's file
# is put back as it was at the end, for whatever runs next in the same session (a test has
# a session of its own, but scripts run by hand can share one: wine-run's EKRANIX_SESSION).
temp_folder=$(driver tempdir) || fail "no temporary folder from the driver"
ini="$(unix_path "$temp_folder")/Ekranix v1.0.ini"
[ -d "${ini%/*}" ] || fail "the temporary folder $temp_folder (${ini%/*}) is not there"
if [ -f "$ini" ]; then cp -p "$ini" "$work/ini.saved"; fi
ini_restore() { if [ -f "$work/ini.saved" ]; then cp -p "$work/ini.saved" "$ini"; else rm -f "$ini"; fi; }
at_exit ini_restore
# The copy the program keeps of the file in the roaming application data, from which a
# start brings the file back when the temporary folder was cleaned. It is put aside for the
# script, so that a missing file means a first start, and put back at the end.
ini_copy="$(unix_path "$(driver appdata)")/Ekranix/Ekranix v1.0.ini"
[ "$ini_copy" != "/Ekranix/Ekranix v1.0.ini" ] || fail "no application data folder from the driver"
if [ -f "$ini_copy" ]; then mv "$ini_copy" "$work/ini_copy.saved"; fi
ini_copy_restore() { if [ -f "$work/ini_copy.saved" ]; then mv "$work/ini_copy.saved" "$ini_copy"; else rm -f "$ini_copy"; fi; }
at_exit ini_copy_restore
# ini_remove: the file and its copy gone, so that the next start is a first start.
ini_remove() { rm -f "$ini" "$ini_copy"; }

# write_ini LINE...: the file the program starts with, each line ended by CR LF.
write_ini() {
  : >"$ini" || fail "cannot write $ini"
  local line
  for line in "$@"; do printf '%s\r\n' "$line" >>"$ini"; done
}
# write_shot_settings PATHEKRAN EKRANTYPE JPGPAK: all six settings, for the screenshot tests.
write_shot_settings() {
  write_ini "PathEkran = $1" "EkranType = $2" "JPGPAK = $3" "AutoRunState = 0" "StyleMenu = 3" "IconState = 1"
}
# ini_value KEY: the value the file holds for KEY (CP1251 read as UTF-8).
ini_value() { tr -d '\r' <"$ini" | iconv -f CP1251 -t UTF-8 | sed -n "s/^$1 = //p" | head -n 1; }

# --- The program --------------------------------------------------------------------------

program_pid=""     # the Unix process of the copy started last, while it runs
program_window=""  # hwnd:N, its window 0
program_wpid=""    # its Windows process id
program_code=""    # the exit code, once it ended
program_pids=()    # every copy started, ended at the end if still running

# program_launch [EXE]: starts the program (from the Unix side, so that the shell knows its
# exit code) and returns at once; program_window is not known yet.
program_launch() {
  program_known=$(driver appwindows | cut -f1 | tr '\n' ' ')
  program_icons_before=$(driver trayicons)
  wine "${1:-$EKRANIX_EXE}" </dev/null >/dev/null 2>&1 &
  program_pid=$!
  program_pids+=("$program_pid")
  program_window=""
}
# program_find_window [MS]: waits for the window 0 of the copy launched last, once all its
# gadgets are made.
program_find_window() {
  local found
  # shellcheck disable=SC2086
  found=$(driver appwindow "${1:-30000}" $program_known) || fail "window 0 of Ekranix.exe did not appear"
  read -r program_window program_wpid <<<"$found"
  program_window="hwnd:$program_window"
}
# program_start [EXE]: starts the program and waits until its start-up is over as far as
# it shows: window 0 with its gadgets and its icon in the notification area.
program_start() {
  program_launch "$@"
  program_find_window
  driver trayicon 30000 $((program_icons_before + 1)) >/dev/null || fail "Ekranix.exe added no tray icon"
  kill -0 "$program_pid" 2>/dev/null || fail "Ekranix.exe ended at start-up"
}
# program_start_with_tmp FOLDER: program_start for Ekranix.exe started by the driver with
# the environment variable TMP set to the Windows folder FOLDER (its temporary folder).
# program_pid stays empty: the copy is ended by its Windows process id at the end.
program_start_with_tmp() {
  program_known=$(driver appwindows | cut -f1 | tr '\n' ' ')
  program_icons_before=$(driver trayicons)
  # Into a file: the program would keep a pipe open as long as it runs.
  wine "$EKRANIX_DRIVER" envstart TMP "$1" "$(windows_path "$EKRANIX_EXE")" </dev/null >"$work/started" 2>/dev/null ||
    fail "cannot start Ekranix.exe with TMP $1"
  at_exit "driver kill $(tr -d '\r' <"$work/started") >/dev/null 2>&1"
  program_pid=""
  program_find_window
  driver trayicon 30000 $((program_icons_before + 1)) >/dev/null || fail "Ekranix.exe added no tray icon"
}
# program_start_shooting [EXE]: the same, and then until it holds both hotkeys, the last
# step before its event loop.
program_start_shooting() {
  program_start "$@"
  wait_for 30000 "Ekranix.exe did not take PrintScreen" hotkey_taken VK_SNAPSHOT
  wait_for 30000 "Ekranix.exe did not take Ctrl+PrintScreen" hotkey_taken MOD_CONTROL VK_SNAPSHOT
}
# program_wait_end SECONDS: waits for the copy started last to end; sets program_code.
program_wait_end() {
  wait_for $(($1 * 1000)) "Ekranix.exe still runs $1 s later" bash -c "! kill -0 $program_pid 2>/dev/null"
  wait "$program_pid"
  program_code=$?
  program_pid=""
}
# program_exit: the menu's Exit command (WM_COMMAND MENU_EXIT) to window 0; exit code 0 expected.
program_exit() {
  local code
  code=$(driver post "$program_window" WM_COMMAND MENU_EXIT 0 --wait-exit 20000) || fail "Ekranix.exe did not end after Exit"
  [ "$code" = 0 ] || fail "Ekranix.exe ended with exit code $code after Exit"
  wait "$program_pid" 2>/dev/null
  program_pid=""
}
program_kill() {
  local pid=${1:-$program_pid}
  kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ "$pid" = "$program_pid" ] && program_pid=""
  return 0
}
programs_end() {
  local pid
  for pid in "${program_pids[@]}"; do kill -0 "$pid" 2>/dev/null && program_kill "$pid"; done
  return 0
}
at_exit programs_end

# window_visible WINDOW: status 0 when it is shown.
window_visible() { [ "$(driver info "$1" | cut -f1)" = 1 ]; }
window_hidden() { [ "$(driver info "$1" | cut -f1)" = 0 ]; }

# The desktop's shell (Wine's explorer) is started by the first program that needs the
# desktop and keeps that program's standard handles: let it be one whose handles lead
# nowhere, so that the shell does not hold the script's output open.
desktop_shell() { wine "$EKRANIX_DRIVER" shell 20000 </dev/null >/dev/null 2>&1; }

# --- The tray icon and its menu -----------------------------------------------------------

# "X Y" of the icon added last to Wine's notification area (the one of the copy started
# last; an icon left behind by a copy that was killed keeps its place before it).
tray_point() { driver trayicon 30000 || fail "no icon in the notification area"; }
tray_icon_count() { driver trayicons; }
tray_shown() { [ "$(driver info "title:Wine System Tray" | cut -f1)" = 1 ]; }

# The open popup menus, topmost first, one "LEFT TOP RIGHT BOTTOM" a line (screen
# rectangles, right and bottom outside). Their items are not readable from another process
# under Wine: they are found where the screen shows them.
menu_popups() { driver menus | sed -n 's/^popup\t//p'; }
menu_count_is() { [ "$(menu_popups | grep -c .)" = "$1" ]; }
menu_popups_if() { menu_count_is "$1" && menu_popups; }
# menu_wait_popups COUNT MS: waits until exactly COUNT popups are open; prints them.
menu_wait_popups() { try_for "$2" menu_popups_if "$1"; }
not_in_menu() { [ "$(driver menumode "$program_window")" = 0 ]; }

# tray_open_menu: a right click on the tray icon; sets MENU, the menu's rectangle, and
# click_x click_y. The button is held for a moment, as a hand holds it: the tray window
# takes the X focus when it goes down, and the program, which takes the focus back for its
# menu, must hear of that before the release opens the menu. A click that reaches the
# program while it is still in its tracking loop opens nothing (one menu is tracked at a
# time), and under Wine the first popup after a window was hidden may close at once: so
# the click is made once the program tracks no menu, and again when no menu came.
tray_open_menu() {
  local attempt
  for attempt in 1 2 3 4 5; do
    menu_close_all
    wait_for 20000 "the program still tracks a menu" not_in_menu
    read -r click_x click_y <<<"$(tray_point)"
    xdotool mousemove "$click_x" "$click_y" mousedown 3 sleep 0.15 mouseup 3
    if MENU=$(menu_wait_popups 1 8000); then return 0; fi
    echo "(a right click on the tray icon opened no menu: clicked again)" >&2
  done
  fail "five right clicks on the tray icon opened no menu"
}
# menu_close_all: a click on the empty screen far from the menus and the tray.
menu_close_all() {
  menu_count_is 0 && return 0
  xdotool mousemove 1900 1060 click 1
  wait_for 10000 "a menu stays open" menu_count_is 0
}

# menu_escape: Esc on the open menu, as a user presses it. The X focus stays on the tray
# window the click went to, so the key is given to the topmost popup's X window (the one at
# its rectangle).
menu_escape() {
  local left top _r _b x_window geometry
  read -r left top _r _b <<<"$(menu_popups | head -n 1)"
  [ -n "${top:-}" ] || fail "no menu open for Esc"
  for x_window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry "$x_window" 2>/dev/null | tr '\n' ' ')
    [[ $geometry == *"Position: $left,$top "* ]] && break
    x_window=""
  done
  [ -n "$x_window" ] || fail "no X window at the menu's place $left,$top"
  xdotool windowfocus --sync "$x_window" key Escape || fail "cannot press Esc on the menu"
  wait_for 10000 "the menu stayed open after Esc" menu_count_is 0
}

# menu_text_point POPUP TEXT: "X Y", a point on the item showing TEXT, found where the
# screen shows TEXT drawn as the system draws a menu item's text.
menu_text_point() {
  local x y
  read -r x y <<<"$(menu_text_at "$1" "$2")" || true
  [ -n "${y:-}" ] || fail "the menu at $1 does not show \"$2\""
  echo "$((x + 5)) $((y + 5))"
}
menu_text_at() { driver findtext $1 "$2"; }
# menu_band_point POPUP N: "X Y" in the middle of band N (from 0) of the popup last read by
# menu_look, at x 45 from its left.
menu_band_point() {
  local left top _r _b band_top band_bottom
  read -r left top _r _b <<<"$1"
  band_top=$(band_field "$2" 1)
  band_bottom=$(band_field "$2" 2)
  [ -n "$band_top" ] || fail "the popup at $1 has no row $2"
  echo "$((left + 45)) $((top + (band_top + band_bottom) / 2))"
}
picture_changed() { [ "$(driver picturesum $1)" != "$2" ]; }
# menu_point_at POPUP X Y: moves the pointer onto an item and waits until the popup shows
# it selected (items are selected by pointer motion; the selection changes the picture).
menu_point_at() {
  local before
  before=$(driver picturesum $1) || fail "the popup at $1 does not settle"
  xdotool mousemove "$2" "$3"
  wait_for 10000 "the item at $2,$3 is not drawn selected" picture_changed "$1" "$before"
}
# menu_click_point POPUP X Y: selects the item there, clicks it, waits until the menus closed.
menu_click_point() {
  menu_point_at "$@"
  xdotool click 1
  wait_for 10000 "the menu stayed open after a click at $2,$3" menu_count_is 0
}
# menu_choose_text TEXT: opens the tray menu and chooses the item showing TEXT.
menu_choose_text() {
  tray_open_menu
  # shellcheck disable=SC2046
  menu_click_point "$MENU" $(menu_text_point "$MENU" "$1")
}
# menu_open_submenu X Y: with the tray menu open, points at the item that opens a submenu;
# sets SUBMENU, its rectangle.
menu_open_submenu() {
  xdotool mousemove "$1" "$2"
  local popups
  popups=$(menu_wait_popups 2 10000) || fail "the submenu did not open"
  SUBMENU=$(grep -vxF "$MENU" <<<"$popups")
}

# menu_look POPUP: reads the popup once painted whole; sets RING (the outer ring's colour),
# RING_UNLIKE (ring pixels of another colour) and BANDS, one "TOP BOTTOM ICON TICK DARKEST"
# line per item from the top, separators included (see popuplook in the driver).
menu_look() {
  local look
  look=$(driver popuplook $1) || fail "the popup at $1 does not settle"
  read -r _ RING RING_UNLIKE <<<"$(grep '^ring ' <<<"$look")"
  BANDS=$(sed -n 's/^band //p' <<<"$look")
}
# band_field N FIELD: field FIELD (1 top, 2 bottom, 3 icon, 4 tick, 5 darkest) of band N.
band_field() { sed -n "$(($1 + 1))p" <<<"$BANDS" | cut -d' ' -f"$2"; }
band_count() { grep -c . <<<"$BANDS"; }

# box_check_and_close TITLE TEXT ICON: the program's message box titled TITLE, with one OK
# button, the first line of its text TEXT and the system icon ICON (IDI_INFORMATION,
# IDI_ERROR); closed with a click on OK.
box_check_and_close() {
  local title=$1 text=$2 icon=$3 box box_pid children
  names_only icon "$icon"
  box=$(wait_for 20000 "no box titled \"$title\"" driver find "title:$title")
  read -r _ box_pid <<<"$box"
  [ "$box_pid" = "$program_wpid" ] || fail "the box belongs to process $box_pid, not $program_wpid"
  children=$(driver children "title:$title")
  local buttons shown icon_rect
  buttons=$(awk -F'\t' '$2 == "Button"' <<<"$children")
  [ "$(grep -c . <<<"$buttons")" = 1 ] && [ "$(cut -f4 <<<"$buttons")" = OK ] || fail "the box's buttons: $buttons"
  shown=$(awk -F'\t' '$2 == "Static" && $4 != "" { print $4; exit }' <<<"$children" | sed 's/\\n.*//')
  [ "$shown" = "$text" ] || fail "the box's first line is \"$shown\""
  icon_rect=$(awk -F'\t' '$2 == "Static" && $4 == "" { print $3; exit }' <<<"$children")
  [ -n "$icon_rect" ] || fail "the box shows no icon"
  # shellcheck disable=SC2086
  wait_for 10000 "the box's icon is not system icon $icon" driver iconmatch $icon_rect "$icon"
  local x y w h
  read -r x y w h <<<"$(cut -f3 <<<"$buttons")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  wait_for 10000 "the box \"$title\" did not close on OK" bash -c "! wine '$EKRANIX_DRIVER' find 'title:$title' >/dev/null 2>&1 </dev/null"
}

# --- The settings window ------------------------------------------------------------------

settings_show() {
  driver post "$program_window" WM_COMMAND MENU_SETTINGS 0 >/dev/null || fail "cannot post the settings command"
  wait_for 20000 "the settings window did not show" window_visible "$program_window"
}
# settings_close: a real click on the close box where the window has a title bar (Wine
# draws them for windows no window manager looks after), else WM_SYSCOMMAND SC_CLOSE, which
# is what the close box sends. Waits until the window is hidden.
settings_close() {
  local point x y
  if point=$(driver closebox "$program_window"); then
    read -r x y <<<"$point"
    xdotool mousemove "$x" "$y" click 1
  else
    driver post "$program_window" WM_SYSCOMMAND SC_CLOSE 0 >/dev/null || fail "cannot post SC_CLOSE"
  fi
  wait_for 20000 "the settings window did not hide on closing" window_hidden "$program_window"
}
# Gadgets by their names (GADGET_FOLDER).
control_rect() { names_only gadget "$1" && driver control "$program_window" "$1" || fail "no gadget $1 in window 0"; }
control_state() { names_only gadget "$1" && driver state "$program_window" "$1"; }
control_text() { names_only gadget "$1" && driver text "$program_window" "$1"; }
control_has_focus() { [ "$(driver focus "$program_window")" = "$(code_number "$1")" ]; }
control_state_is() { [ "$(control_state "$1")" = "$2" ]; }
control_text_is() { [ "$(control_text "$1")" = "$2" ]; }
# control_click ID [DX]: a real click in the middle of the gadget, moved by DX.
control_click() {
  local x y w h
  read -r x y w h <<<"$(control_rect "$1")"
  xdotool mousemove $((x + w / 2 + ${2:-0})) $((y + h / 2)) click 1
}
# control_tick ID STATE [DX]: clicks a check box or option until the system says STATE.
control_tick() {
  control_click "$1" "${3:-0}"
  wait_for 10000 "gadget $1 is not in state $2 after a click" control_state_is "$1" "$2"
}
# control_type ID TEXT: replaces the text of an edit gadget as a user does (click, select
# all, type) and waits until the gadget holds it.
control_type() {
  control_click "$1"
  wait_for 10000 "gadget $1 did not take the focus" control_has_focus "$1"
  press VK_HOME && press VK_SHIFT VK_END || fail "cannot select the text of gadget $1"  # Home, Shift+End
  if [ -n "$2" ]; then driver type "$2" || fail "cannot type into gadget $1"; else press VK_DELETE; fi
  wait_for 10000 "gadget $1 does not hold \"$2\"" control_text_is "$1" "$2"
}

# --- Keys ---------------------------------------------------------------------------------

# Keys by their names: VK_SNAPSHOT PrintScreen, VK_CONTROL Ctrl (VK_MENU is Alt).
# press VK...: the keys down together, then up in reverse order.
press() { names_only key "$@" && driver key "$@" || fail "SendInput of keys $* failed"; }
# press_times COUNT VK...: the same COUNT times in one SendInput call.
press_times() { names_only key "${@:2}" && driver tap "$@" || fail "SendInput of keys $* failed"; }
# hotkey_taken [MODIFIER...] VK: status 0 when some program holds the hotkey, VK with the
# modifiers MOD_CONTROL, MOD_SHIFT, MOD_ALT given (none: the key alone).
hotkey_taken() {
  names_only "hotkey part" "$@"
  local modifiers=0
  [ $# -gt 1 ] && modifiers=$(IFS='|' && echo "${*:1:$#-1}")
  driver held "$modifiers" "${!#}"
}
# press_held REPEATS VK...: the last key held down, as the keyboard's auto-repeat sends it:
# REPEATS key-downs, then one key-up (the others are held around it as modifiers).
press_held() {
  names_only key "${@:2}"
  local keys=() key
  for key in "${@:2}"; do keys+=("${code_names[$key]}"); done
  helper sendkeys --repeat "$1" "${keys[@]}" || fail "SendInput of held keys $* failed"
}

# Keys held by another program before the program starts, as Windows' own screen-snipping
# tool holds PrintScreen: helpers/key_holder.exe registers them for its hidden window.
# holder_start COMBINATION...: each the key's name after its modifiers', joined by "+"
# (VK_SNAPSHOT PrintScreen, MOD_CONTROL+VK_SNAPSHOT Ctrl+PrintScreen, MOD_SHIFT+VK_SNAPSHOT
# Shift+PrintScreen), hotkey ids 1, 2, ... in that order; waits until it holds them.
# Its log, holder_log, gets one line "hotkey ID" per hotkey message it receives.
holder_pid=""
holder_log="$work/key-holder.txt"
holder_start() {
  local combinations=() combination parts part modifiers
  for combination in "$@"; do
    IFS=+ read -ra parts <<<"$combination"
    names_only "hotkey part" "${parts[@]}"
    modifiers=0
    for part in "${parts[@]:0:${#parts[@]}-1}"; do modifiers=$((modifiers | ${code_names[$part]})); done
    combinations+=("$modifiers:${code_names[${parts[-1]}]}")
  done
  rm -f "$holder_log"
  wine "$EKRANIX_BINARY_DIR/helpers/key_holder.exe" "$(windows_path "$holder_log")" "${combinations[@]}" </dev/null >/dev/null 2>&1 &
  holder_pid=$!
  wait_for 20000 "the key holder did not start" grep -qx ready "$holder_log"
}
holder_stop() {
  [ -n "$holder_pid" ] || return 0
  driver post class:EkranixKeyHolder WM_CLOSE 0 0 --wait-exit 10000 >/dev/null 2>&1
  wait "$holder_pid" 2>/dev/null
  holder_pid=""
}
at_exit holder_stop
# holder_lines: how many lines the log has now. holder_since N: the log's lines after N.
holder_lines() { grep -c . "$holder_log"; }
holder_since() { tail -n +$(($1 + 1)) "$holder_log"; }
# holder_got ID N: status 0 when the holder got hotkey ID after the log's first N lines.
holder_got() { holder_since "$2" | grep -x "hotkey $1" >/dev/null; }
# program_wait_hook FOLDER: with PrintScreen held elsewhere, the program takes it through
# its keyboard hook, which is set at the end of its start-up: PrintScreen is pressed until
# a file comes into FOLDER, which is emptied afterwards. Presses before the hook went to
# the holder.
program_wait_hook() {
  shot_after_press() { press VK_SNAPSHOT && shots_wait "$1" 1 3000; }
  wait_for 30000 "PrintScreen held by another program never made a shot" shot_after_press "$1" >/dev/null
  rm -f "$1"/*
}

# --- Screenshot files ---------------------------------------------------------------------

# shots_folder EKRANTYPE: an empty folder for the shots, $shots, and the preference file
# naming it, with the format EKRANTYPE (0 BMP, 1 JPEG, 2 PNG) and JPEG quality 85.
shots_folder() {
  shots="$work/shots"
  mkdir -p "$shots"
  write_shot_settings "$(windows_path "$shots")\\" "$1" 85
}
# shots_start EKRANTYPE: the desktop's shell, the known picture on the screen (written to
# $work/picture.png), shots_folder EKRANTYPE, and the program started and holding both
# hotkeys; $screen is the file the screen is read back into.
shots_start() {
  desktop_shell
  show_known_picture "$work/picture.png"
  shots_folder "$1"
  screen="$work/screen.png"
  program_start_shooting
}

# show_window NAME COMMAND...: a driver window titled NAME in front (COMMAND is the driver's
# show or showin with its arguments) until it is closed or the script ends; sets left top
# right bottom, its rectangle on the screen.
show_window() {
  local name=$1
  shift
  wine "$EKRANIX_DRIVER" "$@" "$name" </dev/null >"$work/$name" 2>/dev/null &
  at_exit "driver post 'title:$name' WM_CLOSE 0 0 >/dev/null 2>&1"
  wait_for 20000 "the window $name did not show" grep -q ground "$work/$name"
  read -r left top right bottom where <<<"$(tr -d '\r' <"$work/$name")"
  [ "${where:-}" = foreground ] || fail "the window $name is not in front: $(cat "$work/$name")"
}
# close_window NAME: closes the window show_window made and waits until it is gone.
close_window() {
  driver post "title:$1" WM_CLOSE 0 0 >/dev/null
  wait_for 10000 "the window $1 did not close" bash -c "! wine '$EKRANIX_DRIVER' find 'title:$1' >/dev/null 2>&1 </dev/null"
}

# shots_wait FOLDER [COUNT] [MS]: waits for COUNT (default 1) complete files in a Unix
# folder; prints their names.
shots_wait() { driver complete "$(windows_path "$1")" "${3:-30000}" "${2:-1}"; }

# The one file name in a listing ($1: names one a line); fails when there is not exactly one.
only_name() {
  local count
  count=$(printf '%s' "$1" | grep -c .)
  [ "$count" = 1 ] || fail "expected one file, found $count: $(printf '%s' "$1" | tr '\n' ' ')"
  printf '%s' "$1"
}

# The time stamps "HH_MM_SS" of every second from $1 to $2 (Unix times), one a line, with
# one second of slack on each side: the script reads the clock around the key press, the
# program when it names the file.
stamps_between() {
  local t
  for ((t = $1 - 1; t <= $2 + 1; t++)); do date -d "@$t" +%H_%M_%S; done
}

# A known picture on the whole screen, as the X root window's background: flat grey, a
# drawing with text, and a photo-like half, drawn to the screen's size (EKRANIX_SCREEN_SIZE,
# as wine-session makes the screen; 1920x1080 by default). Written to $1 (8 bits a channel).
show_known_picture() {
  local size=${EKRANIX_SCREEN_SIZE:-1920x1080}
  local width=${size%x*} height=${size#*x}
  "$CONVERT" -size "${width}x$height" xc:'#d4d0c8' \( -size "$((width / 2))x$height" -seed 7 plasma:fractal \) \
    -geometry "+$((width / 2))+0" -composite \( logo: -resize "$((width * 700 / 1920))x" \) \
    -geometry "+$((width / 24))+$((height / 9))" -composite -depth 8 "$1" || fail "cannot make the picture"
  /usr/bin/display -window root "$1" >/dev/null 2>&1
  local shown="$work/shown.png" covered
  "$IMPORT" -window root "$shown" || fail "import cannot read the screen"
  # Windows of the session (the notification area's, for one) may lie over small parts of it.
  covered=$("$COMPARE" -metric AE "$1" "$shown" null: 2>&1)
  rm -f "$shown"
  awk -v n="$covered" -v all=$((width * height)) 'BEGIN { exit !(n ~ /^[0-9.e+]+$/ && n + 0 < all / 20) }' ||
    fail "the picture is not on the screen ($covered pixels differ)"
}
# The screen as the X server has it now, into $1.
screen_now() { "$IMPORT" -window root "$1" || fail "import cannot read the screen"; }
# How many pixels differ between two pictures (ImageMagick's absolute error count).
differing_pixels() { "$COMPARE" -metric AE "$1" "$2" null: 2>&1; }
# check_screen_part FILE WIDTH HEIGHT LEFT TOP WHAT: the picture FILE is WIDTH x HEIGHT and
# pixel for pixel what the screen read into $screen shows there at LEFT,TOP; fails naming
# WHAT otherwise.
check_screen_part() {
  [ "$(picture_size "$1")" = "$2x$3" ] || fail "$6 is $(picture_size "$1"), not $2x$3"
  "$CONVERT" "$screen" -crop "$2x$3+$4+$5" +repage "$work/screen-part.png"
  [ "$(differing_pixels "$1" "$work/screen-part.png")" = 0 ] || fail "$6 is not what the screen shows at $4,$5"
}
# The peak signal-to-noise ratio of a picture against another, in whole dB ("inf" when equal).
psnr() { "$COMPARE" -metric PSNR "$1" "$2" null: 2>&1 | awk '{ print ($1 == "inf" ? "inf" : int($1)) }'; }
picture_size() { "$IDENTIFY" -format '%wx%h' "$1"; }

# A little-endian number of $2 bytes at offset $3 of file $1.
le_number() { od -An -tu"$2" -j "$3" -N "$2" --endian=little "$1" | tr -d ' '; }

# check_bmp FILE WIDTH HEIGHT: a 24-bit bottom-up BMP file of that size, uncompressed.
check_bmp() {
  local stride=$(((3 * $2 + 3) / 4 * 4))
  [ "$(head -c 2 "$1")" = BM ] || fail "$1 does not begin with BM"
  [ "$(le_number "$1" 4 2)" = $((54 + stride * $3)) ] || fail "$1: file size field $(le_number "$1" 4 2)"
  [ "$(stat -c %s "$1")" = $((54 + stride * $3)) ] || fail "$1: $(stat -c %s "$1") bytes"
  [ "$(le_number "$1" 4 10)" = 54 ] || fail "$1: rows at $(le_number "$1" 4 10)"
  [ "$(le_number "$1" 4 14)" = 40 ] || fail "$1: header of $(le_number "$1" 4 14) bytes"
  [ "$(le_number "$1" 4 18)" = "$2" ] || fail "$1: width $(le_number "$1" 4 18)"
  # A positive height: the bottom row comes first.
  [ "$(le_number "$1" 4 22)" = "$3" ] || fail "$1: height $(le_number "$1" 4 22) (bottom-up means +$3)"
  [ "$(le_number "$1" 2 28)" = 24 ] || fail "$1: $(le_number "$1" 2 28) bits a pixel"
  [ "$(le_number "$1" 4 30)" = 0 ] || fail "$1: compression $(le_number "$1" 4 30)"
}

# The first frame marker of a JPEG file: c0 baseline, c1 extended sequential, c2
# progressive. The marker segments are walked from the start of the file, by their lengths.
jpeg_frame() {
  local at=2 marker size
  [ "$(od -An -tx1 -N2 "$1" | tr -d ' ')" = ffd8 ] || return 1
  for (( ; ; )); do
    marker=$(od -An -tx1 -j "$at" -N2 "$1" | tr -d ' ')
    case $marker in
      ffc0 | ffc1 | ffc2) echo "c${marker:3:1}"; return 0 ;;
      ffda | "") return 1 ;;
      ff*) ;;
      *) return 1 ;;
    esac
    size=$(od -An -tu1 -j $((at + 2)) -N2 "$1" | awk '{ print $1 * 256 + $2 }')
    at=$((at + 2 + size))
  done
}
