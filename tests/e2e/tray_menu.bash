# Shell functions for driving and reading Ekranix.exe's tray menu under Wine, sourced by
# the end-to-end tests and by scripts/menu-pictures. They need DISPLAY and WINEPREFIX of a
# Wine session and EKRANIX_DRIVER (the Windows path of ekdriver.exe is not needed: wine
# takes the Unix one). Screens are read with ImageMagick's own import and convert.
#
# A popup is named by its screen rectangle "LEFT TOP RIGHT BOTTOM" (right and bottom
# outside). Its rows are found where ink is: a band is a run of pixel rows in which some
# pixel of the text strip (x 30 to 59 from the popup's left) differs from the strip's most
# common colour, with gaps of up to two rows kept inside; every item, separators included,
# gives one band, top to bottom.

MENU_IMPORT=/usr/bin/import
MENU_CONVERT=/usr/bin/convert

# The driver is a Windows console program: its lines end in CR LF.
driver() { wine "$EKRANIX_DRIVER" "$@" </dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# "X Y": the middle of the last icon of the "Wine System Tray" window, which is the icon
# added last (icons stand left to right in the order they were added; an icon left behind
# by a program that ended without removing it keeps its place before ours). The slots are
# squares as high as the window's client area; a slot holds an icon when it has more than
# one colour.
tray_icon_point() {
  local info visible client x y w h shot slot
  info=$(driver info "title:Wine System Tray") || return 1
  IFS=$'\t' read -r visible _ client _ <<<"$info"
  [ "$visible" = 1 ] || return 1
  read -r x y w h <<<"$client"
  [ "$h" -gt 0 ] || return 1
  shot=$(mktemp --suffix=.png)
  "$MENU_IMPORT" -window root -crop "${w}x$h+$x+$y" +repage "$shot" 2>/dev/null
  for ((slot = w / h - 1; slot >= 0; slot--)); do
    if [ "$("$MENU_CONVERT" "$shot" -crop "${h}x$h+$((slot * h))+0" +repage -format %k info: 2>/dev/null)" -gt 1 ]; then
      rm -f "$shot"
      echo "$((x + slot * h + h / 2)) $((y + h / 2))"
      return 0
    fi
  done
  rm -f "$shot"
  return 1
}

# Waits up to MS ms for the tray icon to be shown; prints its point.
wait_tray_icon() {
  local ms=$1 waited=0 point
  while ! point=$(tray_icon_point); do
    [ "$waited" -ge "$ms" ] && return 1
    sleep 0.1
    waited=$((waited + 100))
  done
  echo "$point"
}

# The open popup menu windows, topmost first, one rectangle a line.
 open_popups() { driver menus | awk -F'\t' '$1 == "popup" { print $2 }'; }

# Waits up to MS ms until exactly COUNT popups are open; prints them, topmost first.
wait_popups() {
  local count=$1 ms=$2 waited=0 popups
  for (( ; ; )); do
    popups=$(open_popups)
    if [ "$(grep -c . <<<"$popups")" = "$count" ]; then
      echo "$popups"
      return 0
    fi
    [ "$waited" -ge "$ms" ] && return 1
    sleep 0.05
    waited=$((waited + 50))
  done
}

# Right button clicked on the tray icon: waits for the menu and prints its rectangle.
# A click that reaches the program while it is still leaving the menu before (the popups
# are gone, its tracking loop not yet) can open nothing, since one menu is tracked at a
# time: then, with no popup open, it is clicked once more, at most three times in all.
open_tray_menu() {
  local point attempt
  for attempt in 1 2 3; do
    point=$(tray_icon_point) || return 1
    # shellcheck disable=SC2086
    xdotool mousemove $point click 3
    wait_popups 1 2500 && return 0
    [ -z "$(open_popups)" ] || return 1
  done
  return 1
}

# Closes every open menu with a click on the empty screen far from them.
close_menus() {
  xdotool mousemove 1900 1060 click 1
  local waited=0
  while [ -n "$(open_popups)" ]; do
    [ "$waited" -ge 3000 ] && return 1
    sleep 0.05
    waited=$((waited + 50))
  done
}

screenshot() { "$MENU_IMPORT" -window root "$1"; }

# The pixels of a popup's rectangle in a screenshot as lines "X Y R G B", relative to the
# popup's top-left corner.
popup_pixels() {
  local shot=$1 left top right bottom
  read -r left top right bottom <<<"$2"
  "$MENU_CONVERT" "$shot" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -depth 8 txt:- |
    awk -F'[,: ()]+' 'NR > 1 { print $1, $2, $3, $4, $5 }'
}

# The pixels of a popup once it has been painted whole: screenshots are taken into SHOT
# until two in a row show the popup alike (at most 40).
settled_popup_pixels() {
  local shot=$1 popup=$2 out=$3
  screenshot "$shot"
  popup_pixels "$shot" "$popup" >"$out.last"
  for _ in $(seq 40); do
    sleep 0.05
    screenshot "$shot"
    popup_pixels "$shot" "$popup" >"$out"
    cmp -s "$out" "$out.last" && { rm -f "$out.last"; return 0; }
    mv "$out" "$out.last"
  done
  mv "$out.last" "$out"
  return 1
}

# The bands of a popup's pixel lines: "TOP BOTTOM" (bottom outside), top to bottom.
popup_bands() {
  awk '
    { x = $1; y = $2; c = $3 "," $4 "," $5 }
    y > height { height = y }
    x >= 30 && x < 60 { strip[x, y] = c; count[c]++ }
    END {
      for (c in count) if (count[c] > best) { best = count[c]; back = c }
      n = 0
      for (y = 3; y <= height - 3; y++) {
        ink = 0
        for (x = 30; x < 60; x++) if (((x, y) in strip) && strip[x, y] != back) { ink = 1; break }
        if (!ink) continue
        # Marks above letters (the dots of "ё", the breve of "й") lie one or two rows
        # above them: such a gap stays inside the band.
        if (n > 0 && y - bottom[n] <= 2) bottom[n] = y + 1
        else { n++; top[n] = y; bottom[n] = y + 1 }
      }
      for (i = 1; i <= n; i++) print top[i], bottom[i]
    }'
}

# The screen point in the middle of band N (from 0) of a popup, at x 45 from its left.
band_point() {
  local popup=$1 bands=$2 n=$3 left top _r _b band_top band_bottom
  read -r left top _r _b <<<"$popup"
  read -r band_top band_bottom < <(sed -n "$((n + 1))p" <<<"$bands")
  [ -n "$band_top" ] || return 1
  echo "$((left + 45)) $((top + (band_top + band_bottom) / 2))"
}

# --- Reading pixel lines ("X Y R G B", as popup_pixels writes them) from a file

# "R,G,B" of one pixel.
pixel_at() { awk -v x="$2" -v y="$3" '$1 == x && $2 == y { print $3 "," $4 "," $5; exit }' "$1"; }

# Width and height of the popup the file holds.
pixels_size() { awk '$1 > w { w = $1 } $2 > h { h = $2 } END { print w + 1, h + 1 }' "$1"; }

# How many pixels of the area (X0 <= x < X1, Y0 <= y < Y1) are dark (R + G + B below 200).
dark_pixels() {
  awk -v x0="$2" -v x1="$3" -v y0="$4" -v y1="$5" \
    '$1 >= x0 && $1 < x1 && $2 >= y0 && $2 < y1 && $3 + $4 + $5 < 200 { n++ } END { print n + 0 }' "$1"
}

# The darkest pixel of the area as R + G + B.
darkest_pixel() {
  awk -v x0="$2" -v x1="$3" -v y0="$4" -v y1="$5" \
    'BEGIN { d = 765 } $1 >= x0 && $1 < x1 && $2 >= y0 && $2 < y1 && $3 + $4 + $5 < d { d = $3 + $4 + $5 } END { print d }' "$1"
}

# How many pixels of the area differ from the pixel of the same x in row REF_Y.
pixels_unlike_row() {
  awk -v x0="$2" -v x1="$3" -v y0="$4" -v y1="$5" -v ref="$6" '
    { c[$1, $2] = $3 "," $4 "," $5 }
    END {
      for (y = y0; y < y1; y++) for (x = x0; x < x1; x++) if (c[x, y] != c[x, ref]) n++
      print n + 0
    }' "$1"
}

# How many pixels of the outermost ring are not R,G,B.
ring_pixels_unlike() {
  awk -v want="$2" '
    { c[$1, $2] = $3 "," $4 "," $5; if ($1 > w) w = $1; if ($2 > h) h = $2 }
    END {
      for (x = 0; x <= w; x++) { if (c[x, 0] != want) n++; if (c[x, h] != want) n++ }
      for (y = 1; y < h; y++) { if (c[0, y] != want) n++; if (c[w, y] != want) n++ }
      print n + 0
    }' "$1"
}

# The frame of a popup painted in a skin style, checked whole: the outer line in FRAME, the
# two rings inside it in BACK, and the 2-pixel line in COLUMN down the inner left edge over
# both rings (x 1 and 2, from 3 pixels below the top to 3 above the bottom; its ends are
# the pen's). The icon column itself begins right of it, at x 3.
# Prints one line per wrong pixel, nothing when the frame is right.
skin_frame_faults() {
  awk -v frame="$2" -v back="$3" -v column="$4" '
    function expect(x, y, want, what) {
      if (c[x, y] != want) printf "%s at %d,%d is %s, not %s\n", what, x, y, c[x, y], want
    }
    { c[$1, $2] = $3 "," $4 "," $5; if ($1 > w) w = $1; if ($2 > h) h = $2 }
    END {
      for (x = 0; x <= w; x++) { expect(x, 0, frame, "outer line"); expect(x, h, frame, "outer line") }
      for (y = 0; y <= h; y++) { expect(0, y, frame, "outer line"); expect(w, y, frame, "outer line") }
      for (r = 1; r <= 2; r++) {
        for (x = 3; x <= w - r; x++) { expect(x, r, back, "inner ring " r); expect(x, h - r, back, "inner ring " r) }
        for (y = r; y <= h - r; y++) expect(w - r, y, back, "inner ring " r)
      }
      expect(1, 1, back, "inner ring 1"); expect(1, h - 1, back, "inner ring 1")
      for (y = 4; y <= h - 4; y++) { expect(1, y, column, "column line"); expect(2, y, column, "column line") }
    }' "$1"
}
