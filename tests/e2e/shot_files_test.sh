#!/usr/bin/env bash
# Where Ekranix.exe's screenshots go and what they are called, from the preference file it
# starts with:
#   1. a folder box without a final backslash gives files beside the folder, named after it;
#   2. an EkranType of 7 (no option selected) gives a BMP file without extension;
#   3. three PrintScreens in one second give three files, none lost;
#   4. a folder that does not exist gives no file, and the program goes on taking shots;
#   5. the spin's JPEG quality 85 gives a baseline frame of quality 85 as ImageMagick reads
#      it, 15 a baseline one of quality 15.
# A second start while one copy runs: second_start_test.sh.
. "$(dirname "$0")/lib.sh"

desktop_shell
base="$work/base"
shots="$base/shots"
mkdir -p "$shots"

# shoot_with PATHEKRAN EKRANTYPE JPGPAK: a program started with these settings takes one
# shot and keeps running.
shoot_with() {
  write_shot_settings "$1" "$2" "$3"
  program_start_shooting
  before=$(date +%s)
  press VK_SNAPSHOT
}

# 1. No final backslash.
shoot_with "$(windows_path "$shots")" 0 85
names=$(shots_wait "$base") || fail "no file after PrintScreen"
after=$(date +%s)
name=$(only_name "$names")
stamps_between "$before" "$after" | sed 's/^/shots/; s/$/.BMP/' | grep -x "$name" >/dev/null ||
  fail "a folder box without backslash gave $name, not shotsHH_MM_SS.BMP"
check_bmp "$base/$name" 1920 1080
[ -z "$(ls -A "$shots")" ] || fail "files went into the folder: $(ls -A "$shots")"
echo "folder box without backslash: $name beside the folder"
rm -f "$base/$name"
program_exit

# 2. EkranType 7: no option, BMP without extension.
shoot_with "$(windows_path "$shots")\\" 7 85
names=$(shots_wait "$shots") || fail "no file after PrintScreen"
after=$(date +%s)
name=$(only_name "$names")
stamps_between "$before" "$after" | grep -x "$name" >/dev/null || fail "EkranType 7 gave $name, not HH_MM_SS"
check_bmp "$shots/$name" 1920 1080
echo "EkranType 7: $name, a BMP without extension"
rm -f "$shots/$name"

# 3. Three PrintScreens in one SendInput call: three files, in the same second or not.
press_times 3 VK_SNAPSHOT
names=$(shots_wait "$shots" 3) || fail "three PrintScreens gave $(ls -A "$shots" | wc -l) files"
after=$(date +%s)
[ "$(printf '%s\n' "$names" | grep -c .)" = 3 ] || fail "three PrintScreens gave: $names"
for name in $names; do
  check_bmp "$shots/$name" 1920 1080
  stamp=${name%%_[0-9]}  # 14_05_09_2 is the second shot of 14:05:09
  [ ${#name} = 8 ] && stamp=$name
  stamps_between "$before" "$after" | grep -x "$stamp" >/dev/null || fail "an odd name among the three: $name"
done
echo "three PrintScreens: $(printf '%s ' $names)"
rm -f "$shots"/*
program_exit

# 4. A folder that does not exist; then a good folder typed into the folder box gets the
# next shot. Shots are taken in the order of their keys: once the second has its file, the
# first is over.
missing="$shots/missing"
shoot_with "$(windows_path "$missing")\\" 0 85
settings_show
control_type GADGET_FOLDER "$(windows_path "$shots")\\"
press VK_SNAPSHOT
names=$(shots_wait "$shots") || fail "no shot into the good folder after one into a missing folder"
name=$(only_name "$names")
[ ! -e "$missing" ] || fail "the missing folder was made"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after a shot into a missing folder"
echo "missing folder: no file, the program ran on; the next shot went to $name"
rm -f "$shots/$name"
program_exit

# 5. The spin's quality from the preference file is the JPEG's quality.
for quality in 85 15; do
  shoot_with "$(windows_path "$shots")\\" 1 "$quality"
  names=$(shots_wait "$shots") || fail "no JPEG file with quality $quality"
  name=$(only_name "$names")
  [ "${name##*.}" = JPEG ] || fail "EkranType 1 gave $name"
  [ "$(jpeg_frame "$shots/$name")" = c0 ] || fail "quality $quality: frame $(jpeg_frame "$shots/$name"), not c0"
  read_quality=$("$IDENTIFY" -format '%Q' "$shots/$name")
  [ "$read_quality" = "$quality" ] || fail "quality $quality: ImageMagick reads $read_quality"
  echo "quality $quality: $name has a baseline frame of quality $read_quality"
  rm -f "$shots/$name"
  program_exit
done

echo "shot_files: all cases passed"
