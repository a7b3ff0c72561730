#!/usr/bin/env bash
# The shot on the clipboard too, with Ekranix.exe started as a user starts it (a preference
# file without the ClipboardState key: the box is ticked):
#   1. after PrintScreen and after Ctrl+PrintScreen another program reads CF_DIB, 24 bits,
#      with exactly the file's pixels, and "PNG" (made when it asks) with the same pixels;
#   2. after Exit the clipboard still holds both (the PNG made at the end);
#   3. a shot into a missing folder leaves the picture on the clipboard, and its balloon says so;
#   4. with the box unticked (ClipboardState = 0), a text put on the clipboard before the
#      shot is still there after it; unticking it in the window and closing stores 0.
. "$(dirname "$0")/lib.sh"

shots_start 0
clip="$work/clip"

# clipboard_read: another program's look at the clipboard: $clip.head ("WxHxBITS") and
# $clip.bmp for CF_DIB, $clip.png for "PNG", $clip.txt for the text.
clipboard_read() {
  rm -f "$clip".*
  helper clipboard_reader read "$(windows_path "$clip")" || fail "another program cannot read the clipboard"
}
clipboard_put_text() { helper clipboard_reader puttext "$1" || fail "another program cannot put a text on the clipboard"; }
same_pixels() { [ "$(differing_pixels "$1" "$2")" = 0 ]; }
# clipboard_holds FILE SIZE WHAT: CF_DIB of SIZE x 24 bits and PNG, both FILE's pixels; no text.
clipboard_holds() {
  clipboard_read
  [ "$(cat "$clip.head" 2>/dev/null)" = "$2x24" ] || fail "$3: CF_DIB is \"$(cat "$clip.head" 2>/dev/null)\", not $2x24"
  same_pixels "$clip.bmp" "$1" || fail "$3: CF_DIB differs from the file in $(differing_pixels "$clip.bmp" "$1") pixels"
  [ -s "$clip.png" ] || fail "$3: no PNG on the clipboard"
  same_pixels "$clip.png" "$1" || fail "$3: the PNG differs from the file in $(differing_pixels "$clip.png" "$1") pixels"
  [ ! -e "$clip.txt" ] || fail "$3: the text put there before is still there"
}

# 1. PrintScreen.
clipboard_put_text before
press VK_SNAPSHOT
name=$(only_name "$(shots_wait "$shots")") || fail "no file after PrintScreen"
clipboard_holds "$shots/$name" 1920x1080 PrintScreen
echo "PrintScreen: CF_DIB 1920x1080x24 and PNG on the clipboard, the pixels of $name"
rm -f "$shots/$name"

# Ctrl+PrintScreen, on a window in front.
clipboard_put_text before
show_window "Clipboard window" show 300 200 400 300
press VK_CONTROL VK_SNAPSHOT
name=$(only_name "$(shots_wait "$shots")") || fail "no file after Ctrl+PrintScreen"
size=$(picture_size "$shots/$name")
clipboard_holds "$shots/$name" "$size" Ctrl+PrintScreen
echo "Ctrl+PrintScreen: CF_DIB ${size}x24 and PNG on the clipboard, the pixels of $name"
close_window "Clipboard window"

# 2. Exit: what the program owned stays, the PNG made before it went.
clipboard_put_text before
press VK_SNAPSHOT
names=$(shots_wait "$shots" 2) || fail "no second file after PrintScreen"
last=$(printf '%s\n' "$names" | grep -vx "$name")
program_exit
clipboard_holds "$shots/$last" 1920x1080 "after Exit"
echo "after Exit: CF_DIB and PNG are still on the clipboard"
rm -f "$shots"/*

# 3. A missing folder.
missing="$work/no such folder"
write_shot_settings "$(windows_path "$missing")\\" 0 85
program_start_shooting
clipboard_put_text before
press VK_SNAPSHOT
line=$(wait_for 30000 "no balloon for the missing folder" driver balloon 0)
said=$(cut -f3 <<<"$line")
[[ $said == *"не найдена"*"Снимок скопирован в буфер обмена."* ]] || fail "the balloon says \"$said\""
clipboard_read
[ "$(cat "$clip.head" 2>/dev/null)" = 1920x1080x24 ] || fail "no picture on the clipboard after the failed shot"
[ ! -e "$missing" ] || fail "the missing folder was made"
echo "a missing folder: the picture is on the clipboard, the balloon says \"$said\""
program_exit

# 4. The box unticked.
write_ini "PathEkran = $(windows_path "$shots")\\" "EkranType = 0" "JPGPAK = 85" "ClipboardState = 0"
program_start_shooting
control_state_is GADGET_CLIPBOARD 0 || fail "ClipboardState 0 left the box ticked"
clipboard_put_text kept
press VK_SNAPSHOT
name=$(only_name "$(shots_wait "$shots")") || fail "no file with the box unticked"
show_window "Unticked window" show 300 200 400 300
press VK_CONTROL VK_SNAPSHOT
shots_wait "$shots" 2 >/dev/null || fail "no window shot with the box unticked"
close_window "Unticked window"
clipboard_read
[ "$(iconv -f UTF-16LE -t UTF-8 "$clip.txt" 2>/dev/null)" = kept ] || fail "the text is gone from the clipboard"
[ ! -e "$clip.head" ] || fail "a picture came onto the clipboard with the box unticked"
echo "box unticked: the text on the clipboard stayed through both shots"
# Ticked in the window and closed: stored as 1.
settings_show
control_tick GADGET_CLIPBOARD 1
settings_close
[ "$(ini_value ClipboardState)" = 1 ] || fail "ticking the box stored ClipboardState $(ini_value ClipboardState)"
echo "ticking the box and closing stored ClipboardState = 1"
program_exit
echo "clipboard: all cases passed"
