#!/usr/bin/env bash
# Ekranix.exe takes screenshots as a user takes them, with a known picture on the Xvfb
# screen (1920 x 1080 x 24):
#   1. PrintScreen through SendInput writes HH_MM_SS.BMP, the time of the key press, into the
#      folder of the folder box: a 24-bit bottom-up BMP whose pixels are the screen's;
#   2. JPEG, then PNG, chosen in the settings window (not closed, so its gadgets decide)
#      give .JPEG (the screen within JPEG's error, a baseline frame for quality 85) and .PNG
#      (the screen exactly);
#   3. Ctrl+PrintScreen with a known window in front writes exactly that window's rectangle;
#   4. Shift+PrintScreen and Alt+PrintScreen write nothing.
# EKRANIX_EXE may name another build of the program (an unpacked release, say).
. "$(dirname "$0")/lib.sh"

shots_start 0
width=1920
height=1080

# 1. PrintScreen, BMP.
before=$(date +%s)
press VK_SNAPSHOT
names=$(shots_wait "$shots") || fail "no file after PrintScreen"
after=$(date +%s)
screen_now "$screen"
name=$(only_name "$names")
stamps_between "$before" "$after" | sed 's/$/.BMP/' | grep -x "$name" >/dev/null ||
  fail "the name $name is not the time of the key press ($(date -d "@$before" +%T) to $(date -d "@$after" +%T))"
check_bmp "$shots/$name" "$width" "$height"
[ "$(differing_pixels "bmp:$shots/$name" "$screen")" = 0 ] || fail "$name differs from the screen"
echo "PrintScreen wrote $name, a 24-bit bottom-up BMP of ${width}x$height equal to the screen"
rm -f "$shots/$name"

# 2. The format chosen in the settings window, which stays open.
settings_show
for format in JPEG PNG; do
  case $format in JPEG) control_tick GADGET_JPEG 1 ;; PNG) control_tick GADGET_PNG 1 ;; esac
  press VK_SNAPSHOT
  names=$(shots_wait "$shots") || fail "no file after PrintScreen with $format chosen"
  screen_now "$screen"
  name=$(only_name "$names")
  [ "${name##*.}" = "$format" ] || fail "$format chosen, but the file is $name"
  if [ "$format" = JPEG ]; then
    quality=$(psnr "$shots/$name" "$screen")
    [ "$quality" = inf ] || [ "$quality" -ge 30 ] || fail "$name is $quality dB from the screen"
    [ "$(jpeg_frame "$shots/$name")" = c0 ] || fail "$name (quality 85) has frame $(jpeg_frame "$shots/$name")"
    echo "JPEG chosen: $name, ${quality} dB from the screen, a baseline frame"
  else
    [ "$(differing_pixels "$shots/$name" "$screen")" = 0 ] || fail "$name differs from the screen"
    [ "$(picture_size "$shots/$name")" = "${width}x$height" ] || fail "$name has the wrong size"
    echo "PNG chosen: $name equals the screen"
  fi
  rm -f "$shots/$name"
done

# 3. Ctrl+PrintScreen with a known window in front (PNG is still chosen).
show_window "Known window" show 120 640 517 333
press VK_CONTROL VK_SNAPSHOT
names=$(shots_wait "$shots") || fail "no file after Ctrl+PrintScreen"
screen_now "$screen"
name=$(only_name "$names")
window_width=$((right - left))
window_height=$((bottom - top))
check_screen_part "$shots/$name" "$window_width" "$window_height" "$left" "$top" "$name, the known window's shot,"
echo "Ctrl+PrintScreen wrote $name: the known window's ${window_width}x$window_height at $left,$top exactly"
rm -f "$shots/$name"

# 4. Shift and Alt with PrintScreen are no hotkeys of the program. Hotkeys are handled in
# the order they came: once the PrintScreen pressed after them has its file, any file of
# theirs would be there too.
press VK_SHIFT VK_SNAPSHOT
press VK_MENU VK_SNAPSHOT
press VK_SNAPSHOT
names=$(shots_wait "$shots") || fail "no file after the PrintScreen that followed Shift and Alt"
quiet_period 1
[ "$(ls -A "$shots" | grep -c .)" = 1 ] || fail "Shift or Alt with PrintScreen wrote a file: $(ls -A "$shots")"
echo "Shift+PrintScreen and Alt+PrintScreen wrote nothing"

program_exit
echo "screenshots: all cases passed"
