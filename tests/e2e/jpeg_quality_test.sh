#!/usr/bin/env bash
# The JPEG quality is the percentage the settings window shows:
#   1. JPGPAK 85 in the preference file gives a JPEG whose quality ImageMagick reads as 85,
#      JPGPAK 5 one it reads as 5 (libjpeg is given the number itself);
#   2. a value typed into the quality box counts once the box loses the focus: the next shot
#      has that quality, and closing the window stores it; one above 100 is kept as 100.
. "$(dirname "$0")/lib.sh"

desktop_shell
shots="$work/shots"
mkdir -p "$shots"
jpeg_quality() { "$IDENTIFY" -format '%Q' "$1"; }
# shot_quality WHAT EXPECTED: PrintScreen; the one JPEG it writes has quality EXPECTED.
shot_quality() {
  local name quality
  press VK_SNAPSHOT
  name=$(only_name "$(shots_wait "$shots")") || fail "$1: no file after PrintScreen"
  [ "${name##*.}" = JPEG ] || fail "$1: $name is no JPEG"
  quality=$(jpeg_quality "$shots/$name")
  [ "$quality" = "$2" ] || fail "$1: ImageMagick reads quality $quality, not $2"
  echo "$1: $name has quality $quality"
  rm -f "$shots/$name"
}

# 1. From the preference file.
for jpgpak in 85 5; do
  write_shot_settings "$(windows_path "$shots")\\" 1 "$jpgpak"
  program_start_shooting
  shot_quality "JPGPAK $jpgpak" "$jpgpak"
  program_exit
done

# 2. Typed into the box, which then loses the focus to the folder box.
write_shot_settings "$(windows_path "$shots")\\" 1 85
program_start_shooting
settings_show
for case in "40 40" "250 100" "7 7"; do
  read -r typed kept <<<"$case"
  control_type GADGET_QUALITY "$typed"
  control_click GADGET_FOLDER
  wait_for 10000 "the quality box does not show $kept after it lost the focus" control_text_is GADGET_QUALITY "$kept"
  shot_quality "typed $typed" "$kept"
done
settings_close
[ "$(ini_value JPGPAK)" = 7 ] || fail "closing stored JPGPAK $(ini_value JPGPAK), not the typed 7"
echo "closing stored JPGPAK = 7, as typed"
program_exit
echo "jpeg_quality: all cases passed"
