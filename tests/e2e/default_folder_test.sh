#!/usr/bin/env bash
# The folder of shots at a first start (no preference file) is the program's own folder only
# when a file can be made there; otherwise it is the user's Pictures folder. A stored folder
# is never changed:
#   1. a copy on a read-only file system (a copy under Program Files, as Windows sees it:
#      root writes read-only files under Wine, a read-only mount it cannot): the Pictures
#      folder, in the folder box, in the preference file once the settings window is closed,
#      and the first PrintScreen is written there;
#   2. a copy in a folder that can be written: that folder;
#   3. the copy on the read-only file system with its folder stored: the stored folder stays.
. "$(dirname "$0")/lib.sh"

desktop_shell
readonly_copy="$work/readonly"
writable_copy="$work/writable"
mkdir -p "$readonly_copy" "$writable_copy"
if ! mount -t tmpfs -o size=16m tmpfs "$readonly_copy" 2>/dev/null; then
  echo "(no file system can be mounted here: a folder where no file can be made cannot be had; not tried)"
  exit 0
fi
at_exit "umount '$readonly_copy'"
cp "$EKRANIX_EXE" "$readonly_copy/Ekranix.exe" && mount -o remount,ro "$readonly_copy" ||
  fail "cannot make the read-only copy"
touch "$readonly_copy/probe" 2>/dev/null && fail "the read-only copy's folder can be written"
cp "$EKRANIX_EXE" "$writable_copy/Ekranix.exe" || fail "cannot make the writable copy"
pictures=$(driver pictures) || fail "the system names no Pictures folder"
pictures_unix=$(unix_path "$pictures")
[ -d "$pictures_unix" ] || fail "the Pictures folder $pictures ($pictures_unix) is not there"

# 1. The read-only copy's first start.
ini_remove
program_start_shooting "$readonly_copy/Ekranix.exe"
[ "$(control_text GADGET_FOLDER)" = "$pictures" ] || fail "the folder box holds \"$(control_text GADGET_FOLDER)\", not $pictures"
settings_show
settings_close
[ "$(ini_value PathEkran)" = "$pictures" ] || fail "the preference file holds PathEkran = $(ini_value PathEkran)"
# The shot's name is there from the press on; its hidden temporary file only while it is written.
shot_names() { ls -A "$1" | grep -v '\.ekranix-part$'; }
before=$(shot_names "$pictures_unix")
press VK_SNAPSHOT
wait_for 30000 "no shot in the Pictures folder" bash -c "[ \"\$(ls -A '$pictures_unix' | grep -v '\.ekranix-part\$')\" != '$before' ]"
shot=$(comm -13 <(printf '%s\n' "$before" | sort) <(shot_names "$pictures_unix" | sort))
at_exit "rm -f '$pictures_unix/$shot'"
shots_wait "$pictures_unix" >/dev/null || fail "the shot $shot in the Pictures folder is not complete"
echo "a first start where no file can be made: the folder is $pictures (box and file); the shot $shot went there"
program_exit

# 2. The writable copy's first start.
ini_remove
program_start "$writable_copy/Ekranix.exe"
own="$(windows_path "$writable_copy")\\"
[ "$(control_text GADGET_FOLDER)" = "$own" ] || fail "the writable copy's folder box holds \"$(control_text GADGET_FOLDER)\", not $own"
[ -z "$(ls -A "$writable_copy" | grep -vx Ekranix.exe)" ] || fail "the probe left $(ls -A "$writable_copy")"
echo "a first start where a file can be made: the folder is the program's own, $own, and no probe file stays"
program_exit

# 3. A stored folder is kept, even one where nothing can be written.
stored="$(windows_path "$readonly_copy")\\"
write_shot_settings "$stored" 0 85
program_start "$readonly_copy/Ekranix.exe"
[ "$(control_text GADGET_FOLDER)" = "$stored" ] || fail "the stored folder $stored became \"$(control_text GADGET_FOLDER)\""
echo "a stored folder stays as it is: $stored"
program_exit
echo "default folder: all cases passed"
