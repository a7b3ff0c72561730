#!/usr/bin/env bash
# A shot that cannot be written says so in a balloon beside the tray icon, and leaves no file:
#   1. PrintScreen into a missing folder: a balloon on the screen names the folder; no file,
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
press 44
line=$(balloon_saying "$(windows_path "$missing")\\" "не найдена")
IFS=$'\t' read -r balloon rect text <<<"$line"
on_screen "$rect" || fail "the balloon lies at $rect, off the screen"
echo "PrintScreen into a missing folder: a balloon at $rect says \"$text\""
press 44
settings_show
control_type 1 "$(windows_path "$good")\\"
press 44
shots_wait "$good" >/dev/null || fail "no file in the good folder after the failures"
IFS=$'\t' read -r now _ <<<"$(driver balloon 0)"
[ "${now:-none}" = "$balloon" ] || fail "the same failure again raised another balloon (${now:-none} after $balloon)"
[ -e "$missing" ] && fail "the missing folder was made"
[ "$(ls -A "$good" | grep -c .)" = 1 ] || fail "the good folder holds $(ls -A "$good" | tr '\n' ' ')"
echo "the same failure again raised no second balloon; then a shot into a good folder was written"
program_exit

# 2. Writes that fail half-way. A 1920 x 1080 BMP has 6 MB.
full_case() {
  local folder=$1 expect=$2 what=$3
  write_shot_settings "$(windows_path "$folder")\\" 0 85
  press 44
  balloon_saying "$(windows_path "$folder")" "$expect" >/dev/null
  [ -z "$(ls -A "$folder")" ] || fail "$what left $(ls -l "$folder")"
}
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
wait_for 30000 "Ekranix.exe did not take PrintScreen" hotkey_taken 0 44
press 44
line=$(balloon_saying "$(windows_path "$limited")\\" "Не удалось записать файл")
[ -z "$(ls -A "$limited")" ] || fail "the write cut by the file-size limit left $(ls -l "$limited")"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended at the file-size limit"
echo "a write cut at the file-size limit left no file: \"$(cut -f3 <<<"$line")\""
program_exit

small="$work/small"
mkdir -p "$small"
if mount -t tmpfs -o size=1m tmpfs "$small" 2>/dev/null; then
  at_exit "umount '$small'"
  write_shot_settings "$(windows_path "$small")\\" 0 85
  program_start_shooting
  press 44
  line=$(balloon_saying "$(windows_path "$small")\\" "Нет места на диске")
  [ -z "$(ls -A "$small")" ] || fail "the write on the full file system left $(ls -l "$small")"
  echo "a write on a full file system of 1 MiB left no file: \"$(cut -f3 <<<"$line")\""
  program_exit

  # 3. A folder that cannot be written.
  mount -o remount,ro "$small" || fail "cannot make the small file system read-only"
  program_start_shooting
  press 44
  line=$(balloon_saying "$(windows_path "$small")\\" "Нет доступа к папке")
  [ -z "$(ls -A "$small")" ] || fail "the read-only folder holds $(ls -l "$small")"
  echo "a shot into a read-only folder: \"$(cut -f3 <<<"$line")\""
  program_exit
else
  echo "(no tmpfs can be mounted here: the full and the read-only file system are not tried)"
fi
echo "shot failures: all cases passed"
