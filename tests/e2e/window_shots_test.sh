#!/usr/bin/env bash
# Ctrl+PrintScreen takes the window as the screen shows it:
#   1. a minimized foreground window is not shot: a balloon says so, and no file is written;
#   2. a maximized window, whose frame runs past the screen, gives exactly the screen's size,
#      pixel for pixel what the screen shows (the window's picture);
#   3. a window half off the screen gives its part on the screen, equal to the screen there;
#   4. a dwmapi.dll planted beside a copy of the program is not loaded by its window shot
#      (the planted library marks its folder when anything loads it; a program that loads
#      it by its bare name from there shows that it would be taken).
# Hotkeys are handled in the order they came: once a PrintScreen pressed after a
# Ctrl+PrintScreen has its file, the window shot is over.
. "$(dirname "$0")/lib.sh"

shots_start 2

# window_shot: Ctrl+PrintScreen's file, the screen read at once after it, into $name.
window_shot() {
  press VK_CONTROL VK_SNAPSHOT
  name=$(only_name "$(shots_wait "$shots")") || fail "no file after Ctrl+PrintScreen"
  screen_now "$screen"
}

# 1. A minimized window in front.
show_window "Minimized window" showin minimized 300 200 400 300
press VK_CONTROL VK_SNAPSHOT
press VK_SNAPSHOT
name=$(only_name "$(shots_wait "$shots")")
[ "$(picture_size "$shots/$name")" = 1920x1080 ] || fail "a file of $(picture_size "$shots/$name") for a minimized window"
line=$(wait_for 20000 "no balloon for the minimized window" driver balloon 0)
[[ $(cut -f3 <<<"$line") == *"«Minimized window» свёрнуто"* ]] || fail "the balloon says \"$(cut -f3 <<<"$line")\""
echo "Ctrl+PrintScreen on a minimized window: no file, a balloon says \"$(cut -f3 <<<"$line")\""
rm -f "$shots/$name"
close_window "Minimized window"

# 2. A maximized window.
show_window "Maximized window" showin maximized 300 200 400 300
[ "$left" -lt 0 ] || [ "$right" -gt 1920 ] || [ "$bottom" -gt 1080 ] ||
  echo "(the maximized window $left $top $right $bottom stays within the screen here)"
window_shot
check_screen_part "$shots/$name" 1920 1080 0 0 "the shot of the maximized window ($left $top $right $bottom)"
echo "Ctrl+PrintScreen on a maximized window at $left $top $right $bottom: exactly the screen, 1920x1080"
rm -f "$shots/$name"
close_window "Maximized window"

# 3. Half off the screen.
show_window "Half off" show 1700 900 500 400
window_shot
width=$((1920 - left))
height=$((1080 - top))
check_screen_part "$shots/$name" "$width" "$height" "$left" "$top" "the shot of the window at $left $top $right $bottom"
echo "Ctrl+PrintScreen on a window half off the screen: its ${width}x$height on the screen, equal to the screen"
rm -f "$shots/$name"
program_exit

# 4. A library planted beside the program.
planted="$work/planted"
mkdir -p "$planted"
cp "$EKRANIX_EXE" "$planted/Ekranix.exe" && cp "$EKRANIX_BINARY_DIR/helpers/planted/dwmapi.dll" "$planted/" &&
  cp "$EKRANIX_DRIVER" "$planted/ekdriver.exe" || fail "cannot make the planted folder"
marker="$planted/planted-library-loaded"
taken=$(wine "$planted/ekdriver.exe" load dwmapi.dll </dev/null 2>/dev/null | tr -d '\r')
[ -e "$marker" ] || fail "a bare-name load beside the planted library did not take it ($taken): the case shows nothing"
rm -f "$marker"
program_start_shooting "$planted/Ekranix.exe"
show_window "Beside the planted library" show 200 150 400 300
window_shot
[ "$(picture_size "$shots/$name")" = "$((right - left))x$((bottom - top))" ] || fail "the window shot is $(picture_size "$shots/$name")"
[ -e "$marker" ] && fail "the program loaded the planted dwmapi.dll"
echo "a dwmapi.dll beside the program (a bare-name load takes $taken) is not loaded by its window shot"
program_exit
echo "window shots: all cases passed"
