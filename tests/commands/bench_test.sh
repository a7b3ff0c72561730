#!/usr/bin/env bash
# bench_test.sh BUILD: `make bench` runs every benchmark and prints every table, in its
# short mode (scripts/bench BUILD with BENCH_SHORT=1). No time is judged: its numbers are
# not measurements. What must be there: each program's heading and table, the encoder
# ratios, the tray menu's styles, the PNG workers, the screenshot table with a row and a
# number of milliseconds for each format, the press during a PNG write, the goals' lines
# with their figures, and the memory table.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: bench_test.sh BUILD}")
out=$(BENCH_SHORT=1 "$top/scripts/bench" "$build" 2>&1)
status=$?
failed=0
[ $status -eq 0 ] || { echo "FAIL: scripts/bench ended with $status"; failed=1; }

# what | a line the output must hold (an extended grep pattern)
expected=(
  "encoders heading|^== encoders_bench$"
  "encoders ratio table|^format +adapter \(ms\) +bare \(ms\) +ratio$"
  "encoders JPEG row|^JPEG +[0-9.]+ +[0-9.]+ +[0-9.]+"
  "encoders PNG row|^PNG +[0-9.]+ +[0-9.]+ +[0-9.]+"
  "encoders BMP row|^BMP +[0-9.]+ +[0-9.]+ +[0-9.]+"
  "PNG stream sizes|^PNG zlib stream: [0-9]+ bytes, libpng's [0-9]+"
  "tray menu heading|^== menu_open_bench.exe \(under Wine, 96 DPI\)$"
  "tray menu, system drawing|^standard, system drawing \(StyleMenu 0\) +[0-9.]+"
  "tray menu, the default style|^skin style 2 \(StyleMenu 3, the default\) +[0-9.]+"
  "PNG workers heading|^== png_workers_bench.exe"
  "PNG workers, default|^PngEncodeFile \(its default workers\) +[0-9.]+"
  "screenshots heading|^== screenshots at 1920x1080"
  "screenshot table|^Screenshot from the key press to the complete file, 1920 x 1080 x 24"
  "screenshot BMP row|^\| BMP \| [0-9]+ \| [0-9]+ \|"
  "screenshot JPEG row|^\| JPEG [^|]*\| [0-9]+ \| [0-9]+ \|"
  "screenshot PNG row|^\| PNG [^|]*\| [0-9]+ \| [0-9]+ \|"
  "memory table|^\| first after the start \| [0-9]+ \| [0-9]+ \| -?[0-9]+ \|$"
  "press during a PNG write|^\| PNG, pressed while a PNG of the whole screen is being written \| - \| [0-9.]+ \| [0-9.]+ \|"
  "speed goals|^Goals \(the rounds' medians\): BMP [0-9.]+ and JPEG [0-9.]+ x the fastest peer .*PNG [0-9.]+ x"
  "press goals|^Press to copy, beyond the grab alone \(the rounds' medians\): -?[0-9.]+ ms in the BMP rounds, -?[0-9.]+ ms in the PNG rounds, -?[0-9.]+ ms while"
)
for line in "${expected[@]}"; do
  IFS='|' read -r what pattern <<<"$line"
  if ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL: no $what in the output (a line like /$pattern/)"
    failed=1
  fi
done
if [ $failed -ne 0 ]; then
  echo "scripts/bench printed:"
  sed 's/^/    /' <<<"$out"
else
  echo "ok: scripts/bench (short) ran every program and printed all ${#expected[@]} parts:"
  grep -E '^(== |\| (BMP|JPEG|PNG))' <<<"$out" | sed 's/^/    /'
fi
exit $failed
