#!/usr/bin/env bash
# The tray menu's "Папка снимков" opens the folder of the folder box in the shell's file
# browser: (start) the folder the program started with, and (typed) the folder as the user
# typed it into the settings window, without closing it.
#
# Under Wine, once the shell's file browser has been opened, later input to the session can
# end its desktop's shell and every program on it. So each part runs in a Wine session of
# its own (a private display and prefix, made and ended by the harness around it), and the
# browser is the last thing it opens.
if [ -z "${EKRANIX_OWN_SESSION:-}" ]; then
  for part in start typed; do
    EKRANIX_OWN_SESSION=1 EKRANIX_SESSION="" "${EKRANIX_HARNESS:?}/wine-run" bash "$0" "$part" || exit 1
  done
  exit 0
fi
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/shots_one" "$work/shots_two"
top_levels() { driver toplevels | sort; }
# A new visible window of the shell's file browser titled $1 (one not in $work/before).
new_browser_window() {
  top_levels | comm -13 "$work/before" - | awk -F'\t' -v t="$1" '$3 == "ExplorerWClass" && $4 == t { print $1; exit }' | grep .
}
# The folder command through the menu; the browser's window is titled as the folder.
folder_command_opens() {
  top_levels >"$work/before"
  menu_choose_text "Папка снимков"
  wait_for 30000 "no file browser window \"$1\" opened" new_browser_window "$1" >/dev/null
}

desktop_shell
write_ini "PathEkran = $(windows_path "$work/shots_one")\\" "StyleMenu = 0"
program_start
case ${1:-} in
  start)
    folder_command_opens shots_one
    echo "the folder command opened the folder the program started with, \"shots_one\""
    ;;
  typed)
    settings_show
    control_type GADGET_FOLDER "$(windows_path "$work/shots_two")\\"
    folder_command_opens shots_two
    echo "the folder command opened the folder typed into the box, \"shots_two\""
    ;;
  *) fail "no part \"${1:-}\"" ;;
esac
