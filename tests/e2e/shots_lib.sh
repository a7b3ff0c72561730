# Shared by the screenshot scripts (tests/e2e/*_test.sh and bench/screenshots.sh), sourced
# inside a Wine session (DISPLAY and WINEPREFIX set). Needs EKRANIX_EXE and
# EKRANIX_BINARY_DIR (the win32 build folder). The caller sets `trap shots_cleanup EXIT`.
# ImageMagick is called as /usr/bin/... : a `convert` earlier in PATH may be something else.

helpers="$EKRANIX_BINARY_DIR/helpers"
program_pids=()
shots_scratch=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A Windows program's output without its CR.
win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
driver() { win "$helpers/ekdriver.exe" "$@"; }
shotkit() { win "$helpers/shotkit.exe" "$@"; }

# A Unix path as Wine's Z: drive shows it.
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# A fresh folder for this run's files under the build folder (or $1 when given).
make_scratch() {
  shots_scratch=$(mktemp -d "${1:-$EKRANIX_BINARY_DIR}/shots.XXXXXX") || fail "no scratch folder"
}

# The preference file in the temporary folder the program sees (GetTempPath: TMP, then TEMP).
find_ini() {
  local windows_temp unix_temp
  windows_temp=$(wine cmd /c 'if defined TMP (echo %TMP%) else (echo %TEMP%)' 2>/dev/null | tr -d '\r' | tail -n 1)
  unix_temp=$(winepath -u "$windows_temp" 2>/dev/null | tr -d '\r')
  [ -d "$unix_temp" ] || fail "temporary folder $windows_temp ($unix_temp) is not there"
  ini="$unix_temp/Ekranix v1.0.ini"
}

# write_ini PATHEKRAN EKRANTYPE JPGPAK: the settings the program starts with (ASCII text).
write_ini() {
  printf 'PathEkran = %s\r\nEkranType = %s\r\nJPGPAK = %s\r\nAutoRunState = 0\r\nStyleMenu = 3\r\nIconState = 1\r\n' \
    "$1" "$2" "$3" >"$ini"
}

# A known picture on the whole screen, as the X root window's background: flat grey, a
# drawing with text, and a photo-like half. Written to $1 (8 bits a channel).
show_known_picture() {
  /usr/bin/convert -size 1920x1080 xc:'#d4d0c8' \( -size 960x1080 -seed 7 plasma:fractal \) -geometry +960+0 \
    -composite \( logo: -resize 700x \) -geometry +80+120 -composite -depth 8 "$1" || fail "cannot make the picture"
  /usr/bin/display -window root "$1" >/dev/null 2>&1
  local shown="$shots_scratch/shown.png"
  /usr/bin/import -window root "$shown" || fail "import cannot read the screen"
  # Windows of the session (the notification area's, for one) may lie over small parts of it.
  local covered
  covered=$(/usr/bin/compare -metric AE "$1" "$shown" null: 2>&1)
  rm -f "$shown"
  awk -v n="$covered" 'BEGIN { exit !(n ~ /^[0-9.e+]+$/ && n + 0 < 1920 * 1080 / 20) }' ||
    fail "the picture is not on the screen ($covered pixels differ)"
}

# Starts Ekranix.exe from the Unix side (so that its process id and exit code are known) and
# waits until it holds PrintScreen. Sets program_pid and adds it to program_pids.
start_program() {
  wine "$EKRANIX_EXE" </dev/null >/dev/null 2>&1 &
  program_pid=$!
  program_pids+=("$program_pid")
  driver find class:WindowClass_0 20000 >/dev/null || fail "window 0 of Ekranix.exe did not appear"
  local i
  for i in $(seq 100); do
    shotkit held 0 44 && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "Ekranix.exe ended at start-up"
    sleep 0.1
  done
  fail "Ekranix.exe did not take PrintScreen"
}

# Ends a program started by start_program through its Exit command; fails unless its exit code is 0.
stop_program() {
  local pid=${1:-$program_pid} code
  code=$(driver post class:WindowClass_0 0x111 4 0 --wait-exit 5000) || fail "Ekranix.exe did not end after Exit"
  [ "$code" = 0 ] || fail "Ekranix.exe ended with exit code $code"
  wait "$pid" 2>/dev/null
}

# Waits for COUNT (default 1) complete files in a Unix folder; prints their names.
complete_files() { shotkit complete "$(windows_path "$1")" "${3:-10000}" "${2:-1}"; }

# The time stamps "HH_MM_SS" of every second from $1 to $2 (Unix times), one a line, with
# one second of slack on each side: the script reads the clock around the key press, the
# program when it names the file.
stamps_between() {
  local t
  for ((t = $1 - 1; t <= $2 + 1; t++)); do date -d "@$t" +%H_%M_%S; done
}

# A little-endian number of $2 bytes at offset $3 of file $1.
le_number() { od -An -tu"$2" -j "$3" -N "$2" --endian=little "$1" | tr -d ' '; }

# The first frame marker of a JPEG file: c0 baseline, c1 extended sequential, c2 progressive.
# The marker segments are walked from the start of the file, by their lengths.
jpeg_frame() {
  head -c 65536 "$1" | od -An -v -tu1 | tr -s ' ' '\n' | awk '
    NF { b[n++] = $1 + 0 }
    END {
      if (b[0] != 255 || b[1] != 216) exit
      for (i = 2; i + 3 < n && b[i] == 255; i += 2 + size) {
        if (b[i + 1] >= 192 && b[i + 1] <= 194) { printf "c%d\n", b[i + 1] - 192; exit }
        if (b[i + 1] == 218) exit
        size = b[i + 2] * 256 + b[i + 3]
      }
    }'
}

shots_cleanup() {
  local pid
  for pid in "${program_pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  [ -n "$shots_scratch" ] && rm -rf "$shots_scratch"
  [ -n "${ini:-}" ] && rm -f "$ini"
}

# The one file name in a folder listing ($1: names one a line); fails when there is not
# exactly one.
only_name() {
  local count
  count=$(printf '%s' "$1" | grep -c .)
  [ "$count" = 1 ] || fail "expected one file, found $count: $(printf '%s' "$1" | tr '\n' ' ')"
  printf '%s' "$1"
}

# check_bmp FILE WIDTH HEIGHT: a 24-bit bottom-up BMP file of that size, uncompressed.
check_bmp() {
  local stride=$(((3 * $2 + 3) / 4 * 4))
  [ "$(head -c 2 "$1")" = BM ] || fail "$1 does not begin with BM"
  [ "$(le_number "$1" 4 2)" = $((54 + stride * $3)) ] || fail "$1: file size field $(le_number "$1" 4 2)"
  [ "$(stat -c %s "$1")" = $((54 + stride * $3)) ] || fail "$1: $(stat -c %s "$1") bytes"
  [ "$(le_number "$1" 4 10)" = 54 ] || fail "$1: rows at $(le_number "$1" 4 10)"
  [ "$(le_number "$1" 4 14)" = 40 ] || fail "$1: header of $(le_number "$1" 4 14) bytes"
  [ "$(le_number "$1" 4 18)" = "$2" ] || fail "$1: width $(le_number "$1" 4 18)"
  # A positive height: the bottom row comes first.
  [ "$(le_number "$1" 4 22)" = "$3" ] || fail "$1: height $(le_number "$1" 4 22) (bottom-up means +$3)"
  [ "$(le_number "$1" 2 28)" = 24 ] || fail "$1: $(le_number "$1" 2 28) bits a pixel"
  [ "$(le_number "$1" 4 30)" = 0 ] || fail "$1: compression $(le_number "$1" 4 30)"
}

# How many pixels differ between two pictures (ImageMagick's absolute error count).
differing_pixels() { /usr/bin/compare -metric AE "$1" "$2" null: 2>&1; }

# The peak signal-to-noise ratio of a picture against another, in whole dB ("inf" when equal).
psnr() { /usr/bin/compare -metric PSNR "$1" "$2" null: 2>&1 | awk '{ print ($1 == "inf" ? "inf" : int($1)) }'; }

# The screen as the X server has it now, into $1.
screen_now() { /usr/bin/import -window root "$1" || fail "import cannot read the screen"; }
