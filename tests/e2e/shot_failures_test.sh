#!/usr/bin/env bash
# A shot that cannot be written says so in a balloon beside the tray icon, and leaves no file:
#   1. PrintScreen into a missing folder: a balloon on the screen names the folder (its drive
#      and its end when it is long); no file,
#      no folder is made; the same failure again raises no second balloon (the one that is up
#      stays: the shell takes a balloon down to show the next); the program runs on, and once
#      the folder box names a good folder, the next PrintScreen writes its file there;
#   2. a write that fails half-way leaves no file: the program under a file-size limit
#      smaller than a shot, and (where the session may mount one) on a small file system
#      that fills up, whose balloon says the disk is full;
#   3. (where the session may mount one) a folder on a read-only file system: the balloon
#      says there is no access to it.
# Hotkeys are handled in the order they came: once a shot pressed after a failed one has its
# file, the failed one is over. The balloon is raised after the failed file is deleted.
. "$(dirname "$0")/lib.sh"

desktop_shell
good="$work/good"
missing="$work/no such folder"
mkdir -p "$good"
write_shot_settings "$(windows_path "$missing")\\" 0 85
program_start_shooting

# balloon_saying TEXT...: waits for a balloon whose text holds every TEXT; prints its line
# ("HWND<tab>RECTANGLE<tab>TEXT").
balloon_has() {
  local line part
  line=$(driver balloon 0) || return 1
  printf '%s\n' "$line"
  for part in "$@"; do [[ $line == *"$part"* ]] || return 1; done
}
balloon_saying() { wait_for 30000 "no balloon saying: $*" balloon_has "$@"; }
on_screen() {
  local left top right bottom
  read -r left top right bottom <<<"$1"
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1920 ] && [ "$bottom" -le 1080 ] &&
    [ "$right" -gt "$left" ] && [ "$bottom" -gt "$top" ]
}

# 1. A missing folder.
press VK_SNAPSHOT
# A long folder is named by its drive and its end ("Z:\…\no such folder\"), so that the
# balloon's line stays short.
line=$(balloon_saying "«Z:\\" "\\$(basename "$missing")\\»" "не найдена")
IFS=$'\t' read -r balloon rect text <<<"$line"
on_screen "$rect" || fail "the balloon lies at $rect, off the screen"
echo "PrintScreen into a missing folder: a balloon at $rect says \"$text\""
press VK_SNAPSHOT
settings_show
control_type GADGET_FOLDER "$(windows_path "$good")\\"
press VK_SNAPSHOT
shots_wait "$good" >/dev/null || fail "no file in the good folder after the failures"
IFS=$'\t' read -r now _ <<<"$(driver balloon 0)"
[ "${now:-none}" = "$balloon" ] || fail "the same failure again raised another balloon (${now:-none} after $balloon)"
[ -e "$missing" ] && fail "the missing folder was made"
[ "$(ls -A "$good" | grep -c .)" = 1 ] || fail "the good folder holds $(ls -A "$good" | tr '\n' ' ')"
echo "the same failure again raised no second balloon; then a shot into a good folder was written"
program_exit

# failed_shot FOLDER TEXT WHAT: PrintScreen with the program shooting into FOLDER: a balloon
# names the folder and says TEXT, and FOLDER stays empty (else WHAT left what it holds).
# Sets said, the balloon's text.
failed_shot() {
  local line
  press VK_SNAPSHOT
  line=$(balloon_saying "«Z:\\" "\\$(basename "$1")\\" "$2")
  [ -z "$(ls -A "$1")" ] || fail "$3 left $(ls -l "$1")"
  said=$(cut -f3 <<<"$line")
}

# 2. Writes that fail half-way. A 1920 x 1080 BMP has 6 MB.
limited="$work/limited"
mkdir -p "$limited"
write_shot_settings "$(windows_path "$limited")\\" 0 85
# 1 MiB for the copy started now (its writes, not the session's). The signal that the limit
# sends is ignored, as a shell or service may have it: the write itself then fails.
trap '' XFSZ
ulimit -S -f 1024
program_launch
ulimit -S -f unlimited
trap - XFSZ
program_find_window
wait_for 30000 "Ekranix.exe did not take PrintScreen" hotkey_taken VK_SNAPSHOT
failed_shot "$limited" "Не удалось записать файл" "the write cut by the file-size limit"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended at the file-size limit"
echo "a write cut at the file-size limit left no file: \"$said\""
program_exit

small="$work/small"
mkdir -p "$small"
if mount -t tmpfs -o size=1m tmpfs "$small" 2>/dev/null; then
  at_exit "umount '$small'"
  write_shot_settings "$(windows_path "$small")\\" 0 85
  program_start_shooting
  failed_shot "$small" "Нет места на диске" "the write on the full file system"
  echo "a write on a full file system of 1 MiB left no file: \"$said\""
  program_exit

  # 3. A folder that cannot be written.
  mount -o remount,ro "$small" || fail "cannot make the small file system read-only"
  program_start_shooting
  failed_shot "$small" "Нет доступа к папке" "the shot into the read-only folder"
  echo "a shot into a read-only folder: \"$said\""
  program_exit
else
  echo "(no tmpfs can be mounted here: the full and the read-only file system are not tried)"
fi
echo "shot failures: all cases passed"
