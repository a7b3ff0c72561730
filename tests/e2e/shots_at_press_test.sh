#!/usr/bin/env bash
# A shot is the screen at its press, and the files are written behind the presses:
#   1. two PrintScreens 20 ms apart, PNG, on the known (photo-like) picture, the screen
#      covered 90 ms after the first: both files show the screen as it was at the presses;
#   2. ten PrintScreens at 3840 x 2160 in one second: ten whole files, all of them the
#      screen at the presses, under ten names in the order of the presses and written in
#      that order; the tray menu opens while they are being written;
#   3. Exit right after ten more: every one of them is on disk, whole, and nothing is left
#      beside them;
#   4. what a program ended in the middle of a shot leaves (a hidden temporary file and the
#      empty name beside it) is gone after the next start; other files stay.
# Parts 2 to 4 need the large screen: the script runs itself again in a Wine session of its
# own at that size.
. "$(dirname "$0")/lib.sh"

large=3840x2160
if [ "${EKRANIX_SCREEN_SIZE:-1920x1080}" != "$large" ]; then
  shots_start 2
  screen_now "$screen"
  # 1. The second press comes while the first PNG is being written; under load the first
  # press itself may be handled after the change, which proves nothing: that round is made
  # again (at most three rounds).
  for round in 1 2 3; do
    rm -f "$shots"/*
    times=$(driver presschange VK_SNAPSHOT 20 90 3000) || fail "the presses or the change failed"
    read -r gap_ms change_ms <<<"$times"
    names=$(shots_wait "$shots" 2) || fail "two PrintScreens gave $(ls -A "$shots" | tr '\n' ' ')"
    first=$(printf '%s\n' "$names" | sort | head -n 1) second=$(printf '%s\n' "$names" | sort | tail -n 1)
    # "HH_MM_SS.PNG" sorts before "HH_MM_SS_2.PNG" of the same second; across a second the
    # stamps sort as the presses came.
    first_differs=$(differing_pixels "$shots/$first" "$screen")
    second_differs=$(differing_pixels "$shots/$second" "$screen")
    wait_for 10000 "the cover did not go" bash -c "! wine '$EKRANIX_DRIVER' find 'title:presschange' >/dev/null 2>&1 </dev/null"
    if [ "$first_differs" = 0 ] && [ "$second_differs" = 0 ]; then
      echo "two presses 20 ms apart, the screen covered at 90 ms (times: $times): both files show the screen of the presses"
      break
    fi
    # A change far later than asked, or a first press handled after it, proves nothing.
    if [ "$first_differs" != 0 ] || awk -v c="$change_ms" 'BEGIN { exit !(c > 120) }'; then
      echo "(round $round: the change came at $change_ms ms, the first file differs in $first_differs pixels: made again)" >&2
      first_differs=x
      continue
    fi
    fail "the second file ($second) is not the screen at its press: $second_differs pixels differ (times: $times)"
  done
  [ "$first_differs" = 0 ] && [ "$second_differs" = 0 ] || fail "three rounds: the first press never came before the change"
  program_exit

  # Parts 2 to 4 at the large size, in a session of their own.
  EKRANIX_SESSION="" EKRANIX_SCREEN_SIZE=$large "$EKRANIX_SOURCE_DIR/tests/harness/wine-run" bash "$0" ||
    fail "the shots at $large failed"
  echo "PASS"
  exit 0
fi

shots_start 2
screen_now "$screen"
width=${large%x*} height=${large#*x}

# Names as the presses claimed them: "HH_MM_SS.PNG", "HH_MM_SS_2.PNG", ... sorted in the
# order of the presses (by stamp, then by number), one a line.
names_in_press_order() {
  ls -A "$shots" | grep -v '\.ekranix-part$' | sed -E 's/^([0-9_]{8})(_([0-9]+))?\.PNG$/\1 \3 &/' |
    awk '{ n = NF == 3 ? $2 : 1; print $1, n, $NF }' | sort -k1,1 -k2,2n | awk '{ print $3 }'
}
claimed_count() { ls -A "$shots" | grep -vc '\.ekranix-part$'; }
writing() { ls -A "$shots" | grep '\.ekranix-part$' >/dev/null; }

# Files not yet written: a claimed name is empty until the whole file is moved onto it.
unwritten() { find "$shots" -type f \( -size 0 -o -name '*.ekranix-part' \) | grep -c .; }

# 2. Ten presses 100 ms apart; their names are claimed at the presses. After the second, a
# right click on the tray icon (again when the first popup closed at once, as under Wine it
# may): the menu must be there while files are still being written. The presses after it
# are shots too, of the screen with the menu: each file is the screen outside the menu.
read -r tray_x tray_y <<<"$(tray_point)"
helper shotbench --burst "$(windows_path "$shots")" 10 100 "$VK_SNAPSHOT" >"$work/burst" &
burst=$!
wait_for 20000 "the presses claimed no names" bash -c "[ \$(ls -A '$shots' | grep -vc '\\.ekranix-part\$') -ge 2 ]"
opened=""
for attempt in 1 2 3; do
  xdotool mousemove "$tray_x" "$tray_y" mousedown 3 sleep 0.15 mouseup 3
  if MENU=$(menu_wait_popups 1 8000); then
    opened=$(unwritten)
    break
  fi
done
[ -n "$opened" ] || fail "three right clicks on the tray icon opened no menu during the burst"
[ "$opened" -gt 0 ] || fail "the menu opened only after every file was written"
echo "the tray menu opened while the burst was written ($opened files not yet written)"
wait "$burst" || fail "the burst's files were not all written: $(cat "$work/burst")"
menu_close_all
# The menu, and the notification area's window, which the click made active (its title
# bar changes colour): what lies outside both is the screen of every press.
read -r menu_left menu_top menu_right menu_bottom <<<"$MENU"
read -r tray_left tray_top tray_width tray_height <<<"$(driver info "title:Wine System Tray" | cut -f2)"
# outside_menu PICTURE OUT: the picture with both rectangles painted black.
outside_menu() {
  "$CONVERT" "$1" -fill black -draw "rectangle $menu_left,$menu_top $menu_right,$menu_bottom" \
    -draw "rectangle $tray_left,$tray_top $((tray_left + tray_width)),$((tray_top + tray_height))" "$2"
}
outside_menu "$screen" "$work/screen-outside.png"
names=$(names_in_press_order)
[ "$(printf '%s\n' "$names" | grep -c .)" = 10 ] || fail "ten presses gave: $(ls -A "$shots" | tr '\n' ' ')"
[ "$(printf '%s\n' "$names" | sort -u | grep -c .)" = 10 ] || fail "names repeat: $names"
previous=0
for name in $names; do
  [ "$(picture_size "$shots/$name")" = "${width}x$height" ] || fail "$name is $(picture_size "$shots/$name")"
  outside_menu "$shots/$name" "$work/shot-outside.png"
  differ=$(differing_pixels "$work/shot-outside.png" "$work/screen-outside.png")
  if [ "$differ" != 0 ]; then
    cp "$shots/$name" "$EKRANIX_BINARY_DIR/e2e-failed-shots_at_press-$name"
    fail "$name is not the screen at its press outside the menu ($MENU) and the tray: $differ pixels differ (kept in $EKRANIX_BINARY_DIR)"
  fi
  written=$(stat -c %.9Y "$shots/$name")
  awk -v a="$previous" -v b="$written" 'BEGIN { exit !(b >= a) }' || fail "$name was written before the shot pressed before it"
  previous=$written
done
echo "ten presses at $large in one second (presses, last file: $(cat "$work/burst") ms): ten whole files, in press order: $(printf '%s ' $names)"
rm -f "$shots"/*

# 3. Ten more, then Exit at once: the program ends only when every one is written.
press_times 10 VK_SNAPSHOT
wait_for 20000 "ten presses did not claim ten names" bash -c "[ \$(ls -A '$shots' | grep -vc '\\.ekranix-part\$') = 10 ]"
program_exit
left=$(ls -A "$shots" | grep '\.ekranix-part$' | tr '\n' ' ')
[ -z "$left" ] || fail "left beside the shots after Exit: $left"
names=$(names_in_press_order)
[ "$(printf '%s\n' "$names" | grep -c .)" = 10 ] || fail "after Exit: $(ls -A "$shots" | tr '\n' ' ')"
for name in $names; do
  [ "$(differing_pixels "$shots/$name" "$screen")" = 0 ] || fail "$name is not whole after Exit"
done
echo "Exit right after ten presses: ten whole files on disk, nothing beside them"
rm -f "$shots"/*

# 4. What an end in the middle of a shot leaves, and two files of the user's.
: >"$shots/10_00_00.PNG"
: >"$shots/10_00_00.PNG.ekranix-part"
printf 'x' >"$shots/10_00_01.PNG"
: >"$shots/10_00_01.PNG.ekranix-part"
: >"$shots/empty.txt"
program_start_shooting
for gone in 10_00_00.PNG 10_00_00.PNG.ekranix-part 10_00_01.PNG.ekranix-part; do
  [ ! -e "$shots/$gone" ] || fail "$gone is still there after the start"
done
[ -s "$shots/10_00_01.PNG" ] && [ -e "$shots/empty.txt" ] || fail "the start removed a file it did not leave: $(ls -A "$shots")"
echo "the next start removed the hidden file and the empty name, and kept the rest"
program_exit
echo "PASS"
