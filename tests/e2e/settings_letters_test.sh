#!/usr/bin/env bash
# Settings kept for good, as a user meets them:
#   1. a UTF-8 preference file with its mark, as an editor writes it (two lines, LF ends),
#      naming a folder 截图, Қазақ or José: PrintScreen's shot goes there; after the settings
#      window is closed the file still names the folder with those letters and no "~"; the
#      next start shoots there again;
#   2. a folder typed into the box that Windows-1251 cannot hold: after the close both the
#      temporary folder's file and the copy are in UTF-8 mode with the real name, and a start
#      with the temporary one deleted keeps it;
#   3. a shot into a missing folder 截图: the balloon's text holds 截图, the tooltip says the
#      shot was not saved and the icon has a red mark until the next good shot, and then the
#      tooltip says "Ekranix v1.0" again and the mark is gone;
#   4. a close whose rewrite meets a full disk (a small tmpfs as TMP) leaves the old file
#      whole, and the next start has every setting;
#   5. a file cut inside a line beside a whole copy gives the copy's settings;
#   6. a change made while the temporary folder's file cannot be written (a folder has its
#      name) is there at the next start;
#   7. a file saved as UTF-16 with its mark keeps the user's folder through a close.
. "$(dirname "$0")/lib.sh"

bom=$'\xEF\xBB\xBF'
bmp_in() { (cd "$1" && compgen -G '*.BMP'); }
# has_utf8_name FILE NAME: FILE is in UTF-8 mode and its PathEkran holds NAME, with no "~".
has_utf8_name() {
  local line
  [ "$(head -c 5 "$1" | od -An -tx1 | tr -d ' \n')" = efbbbf0d0a ] || return 1
  line=$(tr -d '\r' <"$1" | grep '^PathEkran = ') || return 1
  [[ $line == *"$2"* && $line != *"~"* ]]
}
# tip_says TEXT: the pointer on the icon shows the tooltip TEXT (moved off and on again, so
# that the shell shows the tooltip it holds now).
tip_says() {
  local x y line
  read -r x y <<<"$(tray_point)"
  xdotool mousemove 960 540
  xdotool mousemove $((x - 4)) "$y" mousemove "$x" "$y"
  line=$(driver tooltip 5000) || return 1
  echo "$line"
  [ "$(cut -f3 <<<"$line")" = "$1" ]
}

desktop_shell

# 1. A UTF-8 file from an editor.
for name in "截图" "Қазақ" "José"; do
  shots="$work/utf8 $name"
  mkdir -p "$shots"
  rm -f "$ini_copy"
  printf '%sPathEkran = %s\\\nEkranType = 0\n' "$bom" "$(windows_path "$shots")" >"$ini"
  program_start_shooting
  press VK_SNAPSHOT
  wait_for 30000 "$name: no shot in the folder the UTF-8 file names" bmp_in "$shots" >/dev/null
  settings_show
  settings_close
  has_utf8_name "$ini" "$name" || fail "$name: after the close the file is $(od -c "$ini" | head -5)"
  program_exit
  rm -f "$shots"/*.BMP
  program_start_shooting
  press VK_SNAPSHOT
  wait_for 30000 "$name: the next start did not shoot into the folder" bmp_in "$shots" >/dev/null
  program_exit
  echo "a UTF-8 file naming \"$name\": shots go there before and after a close and a restart"
done

# 2. A folder typed into the box.
ini_remove
typed="$work/typed 截图 Қ"
mkdir -p "$typed"
program_start
settings_show
control_type GADGET_FOLDER "$(windows_path "$typed")\\"
settings_close
program_exit
has_utf8_name "$ini" "typed 截图 Қ" || fail "the temporary folder's file is $(od -c "$ini" | head -5)"
has_utf8_name "$ini_copy" "typed 截图 Қ" || fail "the copy is $(od -c "$ini_copy" | head -5)"
rm -f "$ini"
program_start
box=$(control_text GADGET_FOLDER)
[ "$box" = "$(windows_path "$typed")\\" ] || fail "with the temporary file deleted the box holds \"$box\""
program_exit
echo "a typed folder \"typed 截图 Қ\": both files in UTF-8 mode with its name; kept after the temporary one was deleted"

# 3. A shot into a missing folder 截图: balloon and tooltip.
good="$work/good"
missing="$work/missing 截图"
mkdir -p "$good"
ini_remove
printf '%sPathEkran = %s\\\r\nEkranType = 0\r\n' "$bom" "$(windows_path "$missing")" >"$ini"
program_start_shooting
press VK_SNAPSHOT
balloon_naming() {
  local found
  found=$(driver balloon 0) || return 1
  echo "$found"
  [[ $found == *"$1"* ]]
}
line=$(wait_for 30000 "no balloon naming 截图" balloon_naming "missing 截图")
IFS=$'\t' read -r _ rect text <<<"$line"
read -r left top right bottom <<<"$rect"
[ "$left" -ge 0 ] && [ "$right" -le 1920 ] || fail "the balloon lies at $rect, past the screen"
screen_now "$work/balloon.png"
echo "PrintScreen into \"missing 截图\": a balloon at $rect says \"$text\""
failed_tip="Ekranix v1.0 — снимок не сохранён: нет папки"
# The balloon clicked away: the tooltip stays when the balloon is gone.
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
no_balloon() { ! driver balloon 0 >/dev/null; }
wait_for 30000 "the balloon did not go when clicked" no_balloon
wait_for 30000 "the tooltip does not keep the failure" tip_says "$failed_tip" >/dev/null
# The icon's mark: red in its bottom-right corner (the icon's middle is the tray point).
read -r icon_x icon_y <<<"$(tray_point)"
xdotool mousemove 960 540
marked() {
  local red green blue
  IFS=, read -r red green blue <<<"$(driver pixel $((icon_x + 4)) $((icon_y + 4)))"
  [ "$red" -ge 160 ] && [ "$green" -le 90 ] && [ "$blue" -le 90 ]
}
wait_for 10000 "no red mark on the tray icon after the failure ($(driver pixel $((icon_x + 4)) $((icon_y + 4))))" marked
settings_show
control_type GADGET_FOLDER "$(windows_path "$good")\\"
settings_close
tip_says "$failed_tip" >/dev/null || fail "the failure left the tooltip before a good shot"
press VK_SNAPSHOT
shots_wait "$good" >/dev/null || fail "no shot in the good folder"
wait_for 30000 "the tooltip is not \"Ekranix v1.0\" after a good shot" tip_says "Ekranix v1.0" >/dev/null
xdotool mousemove 960 540
unmarked() { ! marked; }
wait_for 10000 "the mark stays on the tray icon after a good shot" unmarked
program_exit
echo "the tooltip said \"$failed_tip\" and the icon had its mark until the next good shot, then \"Ekranix v1.0\" and no mark"

# 4. A full disk under the temporary folder.
small="$work/small tmp"
mkdir -p "$small"
original="PathEkran = $(windows_path "$good")\\"
if mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
  at_exit "umount '$small' 2>/dev/null"
  full=mount
else
  full=limit
fi
printf '%s\r\nEkranType = 1\r\nJPGPAK = 40\r\nAutoRunState = 0\r\nStyleMenu = 5\r\nIconState = 0\r\n' "$original" \
  >"$small/Ekranix v1.0.ini"
cp "$small/Ekranix v1.0.ini" "$work/small.ini"
rm -f "$ini_copy"
if [ "$full" = mount ]; then
  program_start_with_tmp "$(windows_path "$small")\\"
  # Everything the disk has left is taken.
  dd if=/dev/zero of="$small/fill" bs=4k 2>/dev/null
  [ "$(df --output=avail "$small" | tail -1)" -eq 0 ] || fail "the small file system is not full"
else
  # No tmpfs here: every write of the program's process fails at a file-size limit of 0
  # blocks, as a full disk's writes do.
  trap '' XFSZ
  ulimit -S -f 0
  program_start_with_tmp "$(windows_path "$small")\\"
  ulimit -S -f unlimited
  trap - XFSZ
fi
rm -f "$ini_copy"  # the change can reach no copy either
settings_show
control_tick GADGET_PNG 1
settings_close
cmp -s "$small/Ekranix v1.0.ini" "$work/small.ini" || fail "the close on a full disk changed the file: $(od -c "$small/Ekranix v1.0.ini" | head)"
compgen -G "$small/*.new" >/dev/null && fail "a new file was left beside it: $(ls "$small")"
program_exit
rm -f "$small/fill" "$ini_copy"
program_start_with_tmp "$(windows_path "$small")\\"
box=$(control_text GADGET_FOLDER)
[ "$box" = "$(windows_path "$good")\\" ] || fail "after the full disk the box holds \"$box\""
control_state_is GADGET_JPEG 1 || fail "after the full disk JPEG is not chosen"
[ "$(control_text GADGET_QUALITY)" = 40 ] || fail "after the full disk the quality is \"$(control_text GADGET_QUALITY)\""
program_exit
echo "a close on a full disk ($full) left the old file whole; the next start had every setting"
[ "$full" = mount ] && umount "$small"

# 5. A cut file beside a whole copy.
mkdir -p "$(dirname "$ini_copy")"
printf 'PathEkran = %s\\\r\nEkranType = 2\r\nJPGPAK = 70\r\nSaveCount = 4\r\n' "$(windows_path "$good")" >"$ini_copy"
printf 'EkranType = 0\r\nJPGPAK = 10\r\nPathEkran = Z:\\cut' >"$ini"
program_start
box=$(control_text GADGET_FOLDER)
[ "$box" = "$(windows_path "$good")\\" ] || fail "beside a cut file the box holds \"$box\""
control_state_is GADGET_PNG 1 || fail "beside a cut file PNG is not chosen"
program_exit
cmp -s "$ini" "$ini_copy" || fail "the cut file was not made again from the copy: $(od -c "$ini" | head -3)"
echo "a cut file beside a whole copy: the copy's settings, and the file made whole again"

# 6. The temporary folder's file cannot be written: a folder has its name.
blocked="$work/blocked tmp"
mkdir -p "$blocked/Ekranix v1.0.ini"
later="$work/later Қ"
mkdir -p "$later"
program_start_with_tmp "$(windows_path "$blocked")\\"
settings_show
control_type GADGET_FOLDER "$(windows_path "$later")\\"
settings_close
program_exit
program_start_with_tmp "$(windows_path "$blocked")\\"
box=$(control_text GADGET_FOLDER)
[ "$box" = "$(windows_path "$later")\\" ] || fail "the change made while the file could not be written is lost: \"$box\""
program_exit
echo "a change made while the temporary folder's file could not be written was there at the next start"

# 7. A file saved as UTF-16 with its mark.
ini_remove
{
  printf '\xFF\xFE'
  printf 'PathEkran=%s\\\r\nEkranType=0\r\n' "$(windows_path "$typed")" | iconv -f UTF-8 -t UTF-16LE
} >"$ini"
program_start
box=$(control_text GADGET_FOLDER)
[ "$box" = "$(windows_path "$typed")\\" ] || fail "from the UTF-16 file the box holds \"$box\""
settings_show
control_tick GADGET_JPEG 1
settings_close
program_exit
[ "$(head -c 2 "$ini" | od -An -tx1 | tr -d ' \n')" = fffe ] || fail "the UTF-16 file lost its mark"
text=$(tail -c +3 "$ini" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')
grep -qxF "PathEkran = $(windows_path "$typed")\\" <<<"$text" || fail "the UTF-16 file no longer names the folder: $text"
grep -qx "EkranType = 1" <<<"$text" || fail "the UTF-16 file does not hold the change: $text"
echo "a UTF-16 file kept the user's folder through a close, in UTF-16"
echo "settings letters: all cases passed"
