#!/usr/bin/env bash
# bench/screenshots.sh BUILD: how long a screenshot takes, from the SendInput PrintScreen
# to the complete file (its writer has closed it), on the Xvfb screen of a Wine session
# (1920 x 1080 x 24, or EKRANIX_SCREEN_SIZE as wine-session has it) showing a known picture
# (tests/e2e/lib.sh, drawn to the screen's size), for:
#   Ekranix.exe      the program, its format and folder from the preference file, JPEG 85;
#   bare program     tests/win/helpers/bare_shot.cpp: the same grab, the same libraries and
#                    settings, none of the program's layers (on F24, running beside the
#                    program; the rounds take turns);
#   import           ImageMagick's `import -window root`, from its start to its end, writing
#                    the same screen as BMP (bmp3), JPEG (-quality 80) and PNG (its defaults);
#   Ekranix.exe, hooked
#                    the program with PrintScreen held by another program before it starts
#                    (tests/win/helpers/key_holder.cpp), so that the key comes through its
#                    keyboard hook (its watchdog on: raw input heard beside it): after the
#                    rounds above, SHOTS shots of its own; goal: within 10 % of the
#                    registered path;
#   clipboard copy   whole-screen BMP shots with the clipboard box ticked and unticked.
# Then the program's resident memory at idle and its peak during one whole-screen PNG shot.
# The files go to a memory file system when there is one. Medians of SHOTS (default 21)
# shots each. Runs inside a Wine session: scripts/bench starts one through wine-run.
set -uo pipefail
build=$(realpath -m "${1:-build}")
export EKRANIX_BINARY_DIR="$build/win32" EKRANIX_EXE="$build/win32/Ekranix.exe" EKRANIX_DRIVER="$build/win32/helpers/ekdriver.exe"
shots_count=${SHOTS:-21}
. "$(cd "$(dirname "$0")" && pwd)/../tests/e2e/lib.sh"
screen=${EKRANIX_SCREEN_SIZE:-1920x1080}
width=${screen%x*} height=${screen#*x}

scratch=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/ekranix-bench.XXXXXX) || fail "no scratch folder"
  at_exit 'rm -rf "$scratch"'
fi
desktop_shell
show_known_picture "$scratch/picture.png"
shots="$scratch/shots"
mkdir -p "$shots"
folder=$(windows_path "$shots")

# median [FORMAT]: of the numbers on standard input, printed with FORMAT (default %.0f).
median() {
  sort -n | awk -v format="${1:-%.0f}" '{ v[NR] = $1 }
    END { if (NR) printf format, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# One timed shot: prints "ms bytes name"; fails on a timeout.
time_shot() {
  local out
  out=$(helper shotbench "$(windows_path "$1")" 1 "$2") || fail "a shot timed out: $out"
  printf '%s\n' "$out"
}
# shots_count timed shots of the program: shotbench's lines.
time_shots() {
  local out
  out=$(helper shotbench "$folder" "$shots_count" 44) || fail "a shot timed out: $out"
  printf '%s\n' "$out"
}

# The program takes PrintScreen, the bare program F24 (any key takes the same road), both
# running side by side; each round takes one shot with each, in turns which goes first, and
# one with import, so that whatever else the machine does falls on all three alike.
bare_folder="$scratch/bare"
mkdir -p "$bare_folder"
declare -A program_ms bare_ms import_ms program_bytes import_bytes round_ratio hooked_ms
formats=(BMP JPEG PNG)
for index in 0 1 2; do
  format=${formats[$index]}
  write_shot_settings "$folder\\" "$index" 85
  program_start_shooting
  wine "$EKRANIX_BINARY_DIR/helpers/bare_shot.exe" "${format,,}" "$(windows_path "$bare_folder")" 135 </dev/null >/dev/null 2>&1 &
  bare=$!
  program_pids+=("$bare")
  wait_for 20000 "the bare program did not start" driver find class:EkranixBareShot >/dev/null
  wait_for 20000 "the bare program did not take F24" hotkey_taken 0 135
  case $format in
    BMP) target="bmp3:$shots/import.bmp" options=() ;;
    JPEG) target="$shots/import.jpg" options=(-quality 80) ;;
    PNG) target="$shots/import.png" options=() ;;
  esac
  program_times=() program_sizes=() bare_times=() import_times=() ratios=()
  for round in $(seq "$shots_count"); do
    if ((round % 2)); then
      line=$(time_shot "$shots" 44)
      program_times+=("${line%% *}")
      bare_line=$(time_shot "$bare_folder" 135)
    else
      bare_line=$(time_shot "$bare_folder" 135)
      line=$(time_shot "$shots" 44)
      program_times+=("${line%% *}")
    fi
    read -r _ size _ <<<"$line"
    program_sizes+=("$size")
    bare_times+=("${bare_line%% *}")
    ratios+=("$(awk -v a="${program_times[-1]}" -v b="${bare_line%% *}" 'BEGIN { printf "%.3f", b ? a / b : 0 }')")
    rm -f "$shots"/*
    sleep 0.5
    start=$(date +%s%N)
    /usr/bin/import -window root "${options[@]}" "$target" || fail "import failed"
    end=$(date +%s%N)
    import_times+=($(((end - start) / 1000000)))
    import_bytes[$format]=$(stat -c %s "$shots"/import.*)
    rm -f "$shots"/*
  done
  program_ms[$format]=$(printf '%s\n' "${program_times[@]}" | median)
  program_bytes[$format]=$(printf '%s\n' "${program_sizes[@]}" | median)
  bare_ms[$format]=$(printf '%s\n' "${bare_times[@]}" | median)
  import_ms[$format]=$(printf '%s\n' "${import_times[@]}" | median)
  round_ratio[$format]=$(printf '%s\n' "${ratios[@]}" | median %.2f)
  driver post class:EkranixBareShot 0x10 0 0 --wait-exit 5000 >/dev/null
  wait "$bare" 2>/dev/null
  program_exit
  # The hooked path: the same settings, PrintScreen held elsewhere from before the start.
  holder_start 0:44 2:44
  program_start
  program_wait_hook "$shots"
  time_shots >"$scratch/hooked.txt"
  program_exit
  holder_stop
  hooked_ms[$format]=$(awk '{ print $1 }' "$scratch/hooked.txt" | median)
  echo "bench: $format done" >&2
done

echo
echo "Screenshot from the key press to the complete file, $width x $height x 24, median of $shots_count (ms):"
echo
echo "| format | Ekranix.exe | bare program | Ekranix / bare | median of the rounds' ratios | import -window root | file, Ekranix | file, import | Ekranix.exe, hooked | hooked / registered |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for format in "${formats[@]}"; do
  ratio=$(awk -v a="${program_ms[$format]}" -v b="${bare_ms[$format]}" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
  hooked_ratio=$(awk -v a="${hooked_ms[$format]}" -v b="${program_ms[$format]}" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
  label=$format
  [ "$format" = JPEG ] && label="JPEG (85; import 80)"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$label" "${program_ms[$format]}" "${bare_ms[$format]}" \
    "$ratio" "${round_ratio[$format]}" "${import_ms[$format]}" "${program_bytes[$format]}" "${import_bytes[$format]}" \
    "${hooked_ms[$format]}" "$hooked_ratio"
done

png_import=$(awk -v a="${program_ms[PNG]}" -v b="${import_ms[PNG]}" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
png_bmp=$(awk -v a="${program_ms[PNG]}" -v b="${program_ms[BMP]}" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
within() { awk -v r="$1" -v goal="$2" 'BEGIN { print (r <= goal ? "met" : "NOT met") }'; }
echo
echo "PNG shot: $png_import x import's PNG (goal at most 0.35: $(within "$png_import" 0.35)), $png_bmp x the program's BMP shot (goal at most 3: $(within "$png_bmp" 3))"
for format in "${formats[@]}"; do
  hooked_ratio=$(awk -v a="${hooked_ms[$format]}" -v b="${program_ms[$format]}" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
  echo "$format through the keyboard hook with its watchdog: $hooked_ratio x the registered path (goal at most 1.10: $(within "$hooked_ratio" 1.10))"
done

# The clipboard copy: whole-screen BMP shots with the settings window's clipboard box ticked
# and unticked (real clicks on it between the shots), in turns which goes first, the shot
# timed as above, to the complete file (the copy is made before the file is written).
write_shot_settings "$folder\\" 0 85
program_start_shooting
settings_show
copy_on=() copy_off=()
for round in $(seq "$shots_count"); do
  for state in $((round % 2)) $(((round + 1) % 2)); do
    control_state_is 16 "$state" || control_tick 16 "$state"
    line=$(time_shot "$shots" 44)
    if [ "$state" = 1 ]; then copy_on+=("${line%% *}"); else copy_off+=("${line%% *}"); fi
    rm -f "$shots"/*
  done
done
settings_close
program_exit
on_ms=$(printf '%s\n' "${copy_on[@]}" | median %.1f)
off_ms=$(printf '%s\n' "${copy_off[@]}" | median %.1f)
copy_ratio=$(awk -v a="$on_ms" -v b="$off_ms" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
echo
echo "Whole-screen BMP shot with the copy to the clipboard, $width x $height, median of $shots_count each (ms):"
echo
echo "| clipboard box | Ekranix.exe |"
echo "|---|---:|"
echo "| ticked (CF_DIB and PNG offered, made when a program asks) | $on_ms |"
echo "| unticked | $off_ms |"
echo
echo "ticked / unticked: $copy_ratio (goal at most 1.15: $(within "$copy_ratio" 1.15))"

# Memory: resident set of the program's process, at idle and at its peak during one
# whole-screen PNG shot: the first after the start, and one after ten more, when the last
# grab (kept until the next shot replaces it) belongs to the idle figure.
rss() { awk -v key="$1" '$1 == key ":" { print $2 }' "/proc/$program_pid/status"; }
peak_of_one_shot() {
  idle_kb=$(rss VmRSS)
  echo 5 >"/proc/$program_pid/clear_refs"  # the peak (VmHWM) starts again from here
  shots_count=1 time_shots >/dev/null
  peak_kb=$(rss VmHWM)
}
write_shot_settings "$folder\\" 2 85
program_start_shooting
tr '\0' ' ' <"/proc/$program_pid/cmdline" | grep 'Ekranix\.exe' >/dev/null || fail "process $program_pid is not Ekranix.exe"
sleep 2
peak_of_one_shot
first_idle=$idle_kb first_peak=$peak_kb
shots_count=10 time_shots >/dev/null
sleep 1
peak_of_one_shot
program_exit
bitmap_kb=$((width * height * 4 / 1024))
rows_kb=$(((3 * width + width % 4) * height / 1024))
echo
echo "Memory of Ekranix.exe during a whole-screen PNG shot (resident, KiB):"
echo
echo "| shot | idle | peak | above idle |"
echo "|---|---:|---:|---:|"
echo "| first after the start | $first_idle | $first_peak | $((first_peak - first_idle)) |"
echo "| after 11 shots (idle holds the last grab) | $idle_kb | $peak_kb | $((peak_kb - idle_kb)) |"
echo
[ "$screen" = 1920x1080 ] && echo "Goal at 1920 x 1080: at most 22 MiB above idle (22528 KiB), the compression workers included."
echo "A shot holds the new grab ($bitmap_kb KiB) and the temporary image, whose 24-bit bits are the"
echo "rows handed to the writer ($rows_kb KiB)."
