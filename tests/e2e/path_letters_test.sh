#!/usr/bin/env bash
# Paths with any letters, and settings that survive a cleaned temporary folder, as a user
# meets them. For each name of a table (Cyrillic as the control, é, Қ, 截图):
#   1. TMP in a folder of that name: the preference file is made there; a folder of that name
#      typed into the box receives PrintScreen's shot at once, is stored at the close and is
#      in the box again after a restart (the copy in the application data removed in
#      between, so that it comes from the temporary folder's file);
#   2. Ekranix.exe copied into a folder of that name: PrintScreen writes its BMP there (the
#      folder of a first start is the program's own), and ticking autostart writes a Run
#      value that names that exe exactly (read back as UTF-16).
# Then:
#   3. cleaning: with the temporary folder's file deleted between two starts, the folder and
#      the format saved by the program are there again;
#   4. Task Manager's "off" mark under StartupApproved: ticking the box and closing takes it
#      away and keeps the Run value.
. "$(dirname "$0")/lib.sh"

names=("Снимки" "José" "Қазақ" "截图")
run_key='Software\Microsoft\Windows\CurrentVersion\Run'
approved_key='Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
reg_delete() { wine reg delete "HKCU\\$1" /v Ekranix /f >/dev/null 2>&1 </dev/null; }
run_value() { driver regvalue "$run_key" Ekranix; }
at_exit "reg_delete '$run_key'; reg_delete '$approved_key'"
# The autostart box is clicked on its square, at its left end.
tick_autostart() { control_tick GADGET_AUTOSTART "$1" -100; }
# bmp_in FOLDER: the names of the BMP files in a Unix folder, one a line; status 1 for none.
bmp_in() { (cd "$1" && compgen -G '*.BMP'); }

desktop_shell
for name in "${names[@]}"; do
  # 1. TMP in a folder of this name.
  tmp="$work/tmp $name"
  shots="$work/shots $name"
  mkdir -p "$tmp" "$shots"
  rm -f "$ini_copy"
  program_start_with_tmp "$(windows_path "$tmp")\\"
  [ -f "$tmp/Ekranix v1.0.ini" ] || fail "$name: no preference file in the temporary folder $tmp"
  wait_for 30000 "Ekranix.exe did not take PrintScreen" hotkey_taken VK_SNAPSHOT
  settings_show
  control_type GADGET_FOLDER "$(windows_path "$shots")\\"
  press VK_SNAPSHOT
  wait_for 30000 "$name: no shot in the typed folder $shots" bmp_in "$shots"
  settings_close
  grep -q '^PathEkran = ' "$tmp/Ekranix v1.0.ini" || fail "$name: the folder was not stored: $(cat "$tmp/Ekranix v1.0.ini")"
  program_exit
  rm -f "$ini_copy"
  program_start_with_tmp "$(windows_path "$tmp")\\"
  box=$(control_text GADGET_FOLDER)
  [ "$box" = "$(windows_path "$shots")\\" ] || fail "$name: after a restart the box holds \"$box\""
  program_exit

  # 2. The program in a folder of this name.
  folder="$work/exe $name"
  mkdir -p "$folder"
  cp "$EKRANIX_EXE" "$folder/Ekranix.exe" || fail "cannot copy Ekranix.exe into $folder"
  ini_remove
  reg_delete "$run_key"
  program_start_shooting "$folder/Ekranix.exe"
  box=$(control_text GADGET_FOLDER)
  [ "$box" = "$(windows_path "$folder")\\" ] || fail "$name: the first start's folder is \"$box\""
  press VK_SNAPSHOT
  wait_for 30000 "$name: no shot in the program's folder $folder" bmp_in "$folder"
  settings_show
  tick_autostart 1
  settings_close
  value=$(run_value) || fail "$name: no Run value after ticking autostart"
  [ "$value" = "\"$(windows_path "$folder")\\Ekranix.exe\"" ] || fail "$name: the Run value is \"$value\""
  program_exit
  reg_delete "$run_key"
done

# 3. Cleaning between two starts.
ini_remove
shots="$work/shots cleaned"
mkdir -p "$shots"
program_start
settings_show
control_type GADGET_FOLDER "$(windows_path "$shots")\\"
control_tick GADGET_PNG 1
settings_close
program_exit
[ -f "$ini_copy" ] || fail "the save wrote no copy at $ini_copy"
rm -f "$ini"
program_start
[ -f "$ini" ] || fail "the preference file was not made again from the copy"
box=$(control_text GADGET_FOLDER)
[ "$box" = "$(windows_path "$shots")\\" ] || fail "after cleaning the box holds \"$box\""
control_state_is GADGET_PNG 1 || fail "after cleaning PNG is not chosen"
[ "$(ini_value EkranType)" = 2 ] || fail "the file brought back holds EkranType \"$(ini_value EkranType)\""

# 4. Switched off in Task Manager: the Run value stays, a mark says "off".
settings_show
tick_autostart 1
settings_close
own=$(run_value) || fail "no Run value after ticking autostart"
wine reg add "HKCU\\$approved_key" /v Ekranix /t REG_BINARY /d 030000001A2B3C4D5E6F7A01 /f >/dev/null 2>&1 </dev/null ||
  fail "cannot write the StartupApproved mark"
driver regvalue "$approved_key" Ekranix >/dev/null || fail "the StartupApproved mark is not there"
settings_show
tick_autostart 0
tick_autostart 1
settings_close
mark=$(driver regvalue "$approved_key" Ekranix) && fail "the off mark is still there: $mark"
[ "$(run_value)" = "$own" ] || fail "the Run value changed: \"$(run_value)\""
program_exit
echo "path_letters: TMP, typed folders and the program's folder of any name; cleaning; the off mark"
