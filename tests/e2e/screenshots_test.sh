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
# Runs inside the Wine session of the test run.
set -uo pipefail
. "$(dirname "$0")/shots_lib.sh"
trap shots_cleanup EXIT

make_scratch
find_ini
show_known_picture "$shots_scratch/picture.png"
shots="$shots_scratch/shots"
mkdir -p "$shots"
screen="$shots_scratch/screen.png"
write_ini "$(windows_path "$shots")\\" 0 85
start_program
width=1920
height=1080

# 1. PrintScreen, BMP.
before=$(date +%s)
win "$helpers/sendkeys.exe" 44 || fail "SendInput of PrintScreen failed"
names=$(complete_files "$shots") || fail "no file after PrintScreen"
after=$(date +%s)
screen_now "$screen"
name=$(only_name "$names")
stamps_between "$before" "$after" | sed 's/$/.BMP/' | grep -x "$name" >/dev/null ||
  fail "the name $name is not the time of the key press ($(date -d "@$before" +%T) to $(date -d "@$after" +%T))"
[ $((after - before)) -le 2 ] || fail "the shot took $((after - before)) seconds"
check_bmp "$shots/$name" "$width" "$height"
[ "$(differing_pixels "bmp:$shots/$name" "$screen")" = 0 ] || fail "$name differs from the screen"
echo "PrintScreen wrote $name, a 24-bit bottom-up BMP of ${width}x$height equal to the screen"
rm -f "$shots/$name"

# 2. The format chosen in the settings window, which stays open.
driver post class:WindowClass_0 0x111 2 0 >/dev/null || fail "cannot post the settings command"
for _ in $(seq 50); do
  [ "$(driver info class:WindowClass_0 | cut -f1)" = 1 ] && break
  sleep 0.1
done
[ "$(driver info class:WindowClass_0 | cut -f1)" = 1 ] || fail "the settings window did not show"
choose_option() {
  local x y w h
  read -r x y w h <<<"$(driver control class:WindowClass_0 "$1")" || fail "no gadget $1"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 || fail "cannot click gadget $1"
  sleep 0.5  # the click's messages reach the window
}
for format in JPEG PNG; do
  case $format in JPEG) choose_option 5 ;; PNG) choose_option 6 ;; esac
  win "$helpers/sendkeys.exe" 44
  names=$(complete_files "$shots") || fail "no file after PrintScreen with $format chosen"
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
    [ "$(/usr/bin/identify -format '%wx%h' "$shots/$name")" = "${width}x$height" ] || fail "$name has the wrong size"
    echo "PNG chosen: $name equals the screen"
  fi
  rm -f "$shots/$name"
done

# 3. Ctrl+PrintScreen with a known window in front (PNG is still chosen).
shown="$shots_scratch/shown.txt"
wine "$helpers/shotkit.exe" show 120 640 517 333 "Known window" </dev/null >"$shown" 2>/dev/null &
for _ in $(seq 100); do [ -s "$shown" ] && break; sleep 0.1; done
read -r left top right bottom where <<<"$(tr -d '\r' <"$shown")"
[ "${where:-}" = foreground ] || fail "the known window is not in front: $(cat "$shown")"
win "$helpers/sendkeys.exe" 17 44
names=$(complete_files "$shots") || fail "no file after Ctrl+PrintScreen"
screen_now "$screen"
name=$(only_name "$names")
window_width=$((right - left))
window_height=$((bottom - top))
[ "$(/usr/bin/identify -format '%wx%h' "$shots/$name")" = "${window_width}x$window_height" ] ||
  fail "$name is $(/usr/bin/identify -format '%wx%h' "$shots/$name"), the window ${window_width}x$window_height"
/usr/bin/convert "$screen" -crop "${window_width}x${window_height}+$left+$top" +repage "$shots_scratch/window.png"
[ "$(differing_pixels "$shots/$name" "$shots_scratch/window.png")" = 0 ] || fail "$name is not the window's pixels"
echo "Ctrl+PrintScreen wrote $name: the known window's ${window_width}x$window_height at $left,$top exactly"
rm -f "$shots/$name"

# 4. Shift and Alt with PrintScreen are no hotkeys of the program.
win "$helpers/sendkeys.exe" 16 44
win "$helpers/sendkeys.exe" 18 44
sleep 2
[ -z "$(ls -A "$shots")" ] || fail "Shift or Alt with PrintScreen wrote $(ls -A "$shots")"
echo "Shift+PrintScreen and Alt+PrintScreen wrote nothing"

driver post "title:Known window" 0x10 0 0 >/dev/null
stop_program
echo "screenshots: all cases passed"
