#!/usr/bin/env bash
# bench/screenshots.sh BUILD: how long a screenshot takes, from the SendInput PrintScreen
# to the complete file (its writer has closed it), on the Xvfb screen of a Wine session
# (1920 x 1080 x 24, or EKRANIX_SCREEN_SIZE as wine-session has it) showing a known picture
# (tests/e2e/lib.sh, drawn to the screen's size), for:
#   Ekranix.exe      the program, its format and folder from the preference file, JPEG 85;
#   bare program     tests/win/helpers/bare_shot.cpp: the same grab, the same libraries and
#                    settings, none of the program's layers (on F24, running beside the
#                    program; the rounds take turns);
#   import, scrot, maim
#                    the screenshot tools of this desktop, each from its start to its end,
#                    writing the same screen as BMP, JPEG (quality 80, maim's 8 of 10) and PNG
#                    (their defaults), taking turns with the program in each round;
#   Ekranix.exe, hooked
#                    the program with PrintScreen held by another program before it starts
#                    (tests/win/helpers/key_holder.cpp), so that the key comes through its
#                    keyboard hook (its watchdog on: raw input heard beside it): after the
#                    rounds above, SHOTS shots of its own; goal: within 10 % of the
#                    registered path;
#   clipboard copy   whole-screen BMP shots with the clipboard box ticked and unticked.
# Then, for the program: the time from the press until it has claimed the name and until it
# has copied the screen, against the bare program's press to its copy (its file appears
# just after it: the grab alone), also for a press while a PNG of the whole screen is being
# written (in the PNG rounds); the PNG files of a photo-like screen beside import's; a burst
# of ten presses 100 ms apart; its resident memory at idle and its peak during one
# whole-screen PNG shot, during the burst and during one JPEG shot.
# The goals are judged on the rounds: each round's ratio of the program to the fastest peer
# (the one fastest over all rounds), and each round's difference of the press to the copy
# from the bare program's, then their median, so that a slow spell of the machine falls on
# both sides of a comparison; the ratio of the medians is printed beside.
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
  out=$(helper shotbench "$folder" "$shots_count" "$VK_SNAPSHOT") || fail "a shot timed out: $out"
  printf '%s\n' "$out"
}

# The program takes PrintScreen, the bare program F24 (any key takes the same road), both
# running side by side; each round takes one shot with each, in turns which goes first, and
# one with import, so that whatever else the machine does falls on all three alike.
bare_folder="$scratch/bare"
mkdir -p "$bare_folder"
declare -A program_ms bare_ms import_ms program_bytes import_bytes round_ratio hooked_ms
declare -A scrot_ms maim_ms scrot_bytes maim_bytes claim_ms grab_ms bare_grab_ms copy_gap_ms peer_ratio fastest_peer
# peer_shot NAME COMMAND...: runs a peer's command, prints its milliseconds; fails when it fails.
peer_shot() {
  local start end
  start=$(date +%s%N)
  "${@:2}" >/dev/null 2>&1 || fail "$1 failed: ${*:2}"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
formats=(BMP JPEG PNG)
for index in 0 1 2; do
  format=${formats[$index]}
  write_shot_settings "$folder\\" "$index" 85
  program_start_shooting
  wine "$EKRANIX_BINARY_DIR/helpers/bare_shot.exe" "${format,,}" "$(windows_path "$bare_folder")" "$VK_F24" </dev/null >/dev/null 2>&1 &
  bare=$!
  program_pids+=("$bare")
  wait_for 20000 "the bare program did not start" driver find class:EkranixBareShot >/dev/null
  wait_for 20000 "the bare program did not take F24" hotkey_taken VK_F24
  case $format in
    BMP) target="bmp3:$shots/import.bmp" options=() scrot_args=("$shots/scrot.bmp") maim_args=(-f bmp "$shots/maim.bmp") ;;
    JPEG) target="$shots/import.jpg" options=(-quality 80) scrot_args=(-q 80 "$shots/scrot.jpg") maim_args=(-f jpg -m 8 "$shots/maim.jpg") ;;
    PNG) target="$shots/import.png" options=() scrot_args=("$shots/scrot.png") maim_args=(-f png "$shots/maim.png") ;;
  esac
  program_times=() program_sizes=() bare_times=() import_times=() ratios=() scrot_times=() maim_times=()
  claims=() grabs=() bare_grabs=() copy_gaps=() during_grabs=() during_gaps=()
  for round in $(seq "$shots_count"); do
    if ((round % 2)); then
      line=$(time_shot "$shots" "$VK_SNAPSHOT")
      program_times+=("${line%% *}")
      bare_line=$(time_shot "$bare_folder" "$VK_F24")
    else
      bare_line=$(time_shot "$bare_folder" "$VK_F24")
      line=$(time_shot "$shots" "$VK_SNAPSHOT")
      program_times+=("${line%% *}")
    fi
    read -r _ size _ claim grab <<<"$line"
    program_sizes+=("$size")
    [ "${claim:--}" != - ] && claims+=("$claim")
    [ "${grab:--}" != - ] && grabs+=("$grab")
    read -r _ _ _ bare_seen _ <<<"$bare_line"
    [ "${bare_seen:--}" != - ] && bare_grabs+=("$bare_seen")
    bare_times+=("${bare_line%% *}")
    rm -f "$shots"/*
    if [ "$format" = PNG ]; then
      # A press while the first shot's PNG is being written: its press to its copy.
      during_line=$(helper shotbench --during-write "$folder" 1 "$VK_SNAPSHOT") || fail "a shot timed out: $during_line"
      read -r _ _ _ _ during_grab <<<"$during_line"
      [ "${during_grab:--}" != - ] && during_grabs+=("$during_grab") &&
        during_gaps+=("$(awk -v a="$during_grab" -v b="$bare_seen" 'BEGIN { printf "%.1f", a - b }')")
    fi
    [ "${grab:--}" != - ] && copy_gaps+=("$(awk -v a="$grab" -v b="$bare_seen" 'BEGIN { printf "%.1f", a - b }')")
    ratios+=("$(awk -v a="${program_times[-1]}" -v b="${bare_line%% *}" 'BEGIN { printf "%.3f", b ? a / b : 0 }')")
    rm -f "$shots"/*
    sleep 0.5
    start=$(date +%s%N)
    /usr/bin/import -window root "${options[@]}" "$target" || fail "import failed"
    end=$(date +%s%N)
    import_times+=($(((end - start) / 1000000)))
    import_bytes[$format]=$(stat -c %s "$shots"/import.*)
    rm -f "$shots"/*
    sleep 0.5
    peer=$(peer_shot scrot /usr/bin/scrot -o "${scrot_args[@]}") || fail "scrot failed"
    scrot_times+=("$peer")
    scrot_bytes[$format]=$(stat -c %s "$shots"/scrot.*)
    rm -f "$shots"/*
    sleep 0.5
    peer=$(peer_shot maim /usr/bin/maim "${maim_args[@]}") || fail "maim failed"
    maim_times+=("$peer")
    maim_bytes[$format]=$(stat -c %s "$shots"/maim.*)
    rm -f "$shots"/*
  done
  scrot_ms[$format]=$(printf '%s\n' "${scrot_times[@]}" | median)
  maim_ms[$format]=$(printf '%s\n' "${maim_times[@]}" | median)
  claim_ms[$format]=$(printf '%s\n' "${claims[@]}" | median %.1f)
  grab_ms[$format]=$(printf '%s\n' "${grabs[@]}" | median %.1f)
  bare_grab_ms[$format]=$(printf '%s\n' "${bare_grabs[@]}" | median %.1f)
  program_ms[$format]=$(printf '%s\n' "${program_times[@]}" | median)
  program_bytes[$format]=$(printf '%s\n' "${program_sizes[@]}" | median)
  bare_ms[$format]=$(printf '%s\n' "${bare_times[@]}" | median)
  import_ms[$format]=$(printf '%s\n' "${import_times[@]}" | median)
  round_ratio[$format]=$(printf '%s\n' "${ratios[@]}" | median %.2f)
  copy_gap_ms[$format]=$(printf '%s\n' "${copy_gaps[@]}" | median %.1f)
  if [ "$format" = PNG ]; then
    during_grab_ms=$(printf '%s\n' "${during_grabs[@]}" | median %.1f)
    during_gap_ms=$(printf '%s\n' "${during_gaps[@]}" | median %.1f)
  fi
  # The fastest peer over all rounds, and the program against it round by round.
  fastest=import fastest_ms=${import_ms[$format]} fastest_times=("${import_times[@]}")
  if [ "${scrot_ms[$format]}" -lt "$fastest_ms" ]; then fastest=scrot fastest_ms=${scrot_ms[$format]} fastest_times=("${scrot_times[@]}"); fi
  if [ "${maim_ms[$format]}" -lt "$fastest_ms" ]; then fastest=maim fastest_times=("${maim_times[@]}"); fi
  fastest_peer[$format]=$fastest
  peer_ratio[$format]=$(for i in "${!program_times[@]}"; do
    awk -v a="${program_times[i]}" -v b="${fastest_times[i]}" 'BEGIN { if (b) printf "%.3f\n", a / b }'
  done | median %.2f)
  driver post class:EkranixBareShot WM_CLOSE 0 0 --wait-exit 5000 >/dev/null
  wait "$bare" 2>/dev/null
  program_exit
  # The hooked path: the same settings, PrintScreen held elsewhere from before the start.
  holder_start VK_SNAPSHOT MOD_CONTROL+VK_SNAPSHOT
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
echo "| format | Ekranix.exe | bare program | Ekranix / bare | median of the rounds' ratios | import -window root | scrot | maim | Ekranix / fastest peer | the rounds' ratios to it (median) | Ekranix.exe, hooked | hooked / registered |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
declare -A fastest_ratio
for format in "${formats[@]}"; do
  ratio=$(awk -v a="${program_ms[$format]}" -v b="${bare_ms[$format]}" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
  hooked_ratio=$(awk -v a="${hooked_ms[$format]}" -v b="${program_ms[$format]}" 'BEGIN { printf "%.2f", b ? a / b : 0 }')
  fastest_ratio[$format]=$(awk -v a="${program_ms[$format]}" -v i="${import_ms[$format]}" -v s="${scrot_ms[$format]}" \
    -v m="${maim_ms[$format]}" 'BEGIN { f = i; if (s < f) f = s; if (m < f) f = m; printf "%.2f", f ? a / f : 0 }')
  label=$format
  [ "$format" = JPEG ] && label="JPEG (85; peers 80)"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s (%s) | %s | %s |\n' "$label" "${program_ms[$format]}" "${bare_ms[$format]}" \
    "$ratio" "${round_ratio[$format]}" "${import_ms[$format]}" "${scrot_ms[$format]}" "${maim_ms[$format]}" \
    "${fastest_ratio[$format]}" "${peer_ratio[$format]}" "${fastest_peer[$format]}" "${hooked_ms[$format]}" "$hooked_ratio"
done
echo
echo "Files (bytes), the same screen:"
echo
echo "| format | Ekranix.exe | import | scrot | maim |"
echo "|---|---:|---:|---:|---:|"
for format in "${formats[@]}"; do
  printf '| %s | %s | %s | %s | %s |\n' "$format" "${program_bytes[$format]}" "${import_bytes[$format]}" \
    "${scrot_bytes[$format]}" "${maim_bytes[$format]}"
done
echo
echo "From the press (median, ms): Ekranix.exe has claimed the name / has copied the screen; the bare"
echo "program's file appeared (just after its copy of the screen into a new section, the same"
echo "press's road: the grab alone); the difference of the copies, round by round (median):"
echo
echo "| format | name claimed | screen copied | bare program, copied | copied, Ekranix - bare | the rounds' differences |"
echo "|---|---:|---:|---:|---:|---:|"
for format in "${formats[@]}"; do
  printf '| %s | %s | %s | %s | %s | %s |\n' "$format" "${claim_ms[$format]}" "${grab_ms[$format]}" "${bare_grab_ms[$format]}" \
    "$(awk -v a="${grab_ms[$format]}" -v b="${bare_grab_ms[$format]}" 'BEGIN { printf "%.1f", a - b }')" "${copy_gap_ms[$format]}"
done
printf '| PNG, pressed while a PNG of the whole screen is being written | - | %s | %s | %s | %s |\n' "$during_grab_ms" \
  "${bare_grab_ms[PNG]}" "$(awk -v a="$during_grab_ms" -v b="${bare_grab_ms[PNG]}" 'BEGIN { printf "%.1f", a - b }')" "$during_gap_ms"

within() { awk -v r="$1" -v goal="$2" 'BEGIN { print (r <= goal ? "met" : "NOT met") }'; }
png_file_ratio=$(awk -v a="${program_bytes[PNG]}" -v b="${import_bytes[PNG]}" 'BEGIN { printf "%.3f", a / b }')
echo
echo "Goals (the rounds' medians): BMP ${peer_ratio[BMP]} and JPEG ${peer_ratio[JPEG]} x the fastest peer (at most 0.8:" \
  "$(within "${peer_ratio[BMP]}" 0.8), $(within "${peer_ratio[JPEG]}" 0.8)); PNG ${peer_ratio[PNG]} x (at most 0.5:" \
  "$(within "${peer_ratio[PNG]}" 0.5)); PNG file $png_file_ratio x import's (at most 1: $(within "$png_file_ratio" 1))"
echo "Press to copy, beyond the grab alone (the rounds' medians): ${copy_gap_ms[BMP]} ms in the BMP rounds," \
  "${copy_gap_ms[PNG]} ms in the PNG rounds, $during_gap_ms ms while a PNG of the whole screen is being written" \
  "(goal: at most 5: $(within "${copy_gap_ms[BMP]}" 5), $(within "${copy_gap_ms[PNG]}" 5), $(within "$during_gap_ms" 5))"

# The PNG of a photo-like screen (the fractal over all of it): the program's file and import's.
"$CONVERT" -size "${width}x$height" -seed 3 plasma:fractal -blur 0x1 -depth 8 "$scratch/photo.png" || fail "cannot make the photo"
/usr/bin/display -window root "$scratch/photo.png" >/dev/null 2>&1
write_shot_settings "$folder\\" 2 85
program_start_shooting
photo_line=$(time_shot "$shots" "$VK_SNAPSHOT")
read -r photo_ms photo_bytes _ <<<"$photo_line"
rm -f "$shots"/*
program_exit
/usr/bin/import -window root "$shots/import.png" || fail "import failed"
photo_import=$(stat -c %s "$shots/import.png")
rm -f "$shots"/*
echo "PNG of a photo-like screen: $photo_bytes bytes ($photo_ms ms), import's $photo_import bytes:" \
  "$(awk -v a="$photo_bytes" -v b="$photo_import" 'BEGIN { printf "%.3f", a / b }') (at most 1: $(within "$(awk -v a="$photo_bytes" -v b="$photo_import" 'BEGIN { print a / b }')" 1))"
show_known_picture "$scratch/picture.png"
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
    control_state_is GADGET_CLIPBOARD "$state" || control_tick GADGET_CLIPBOARD "$state"
    line=$(time_shot "$shots" "$VK_SNAPSHOT")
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
# The burst: ten presses 100 ms apart, PNG; its peak above idle.
sleep 1
burst_idle=$(rss VmRSS)
echo 5 >"/proc/$program_pid/clear_refs"
burst=$(helper shotbench --burst "$folder" 10 100 "$VK_SNAPSHOT") || fail "the burst timed out"
burst_peak=$(rss VmHWM)
rm -f "$shots"/*
program_exit
png_idle=$idle_kb png_peak=$peak_kb
# The same for whole-screen JPEG shots (85): each helper thread makes its compressor on its
# first strip and keeps it, so the first shot's figure holds them and the later idle does.
write_shot_settings "$folder\\" 1 85
program_start_shooting
sleep 2
peak_of_one_shot
jpeg_first_idle=$idle_kb jpeg_first_peak=$peak_kb
shots_count=10 time_shots >/dev/null
sleep 1
peak_of_one_shot
jpeg_idle=$idle_kb jpeg_peak=$peak_kb
rm -f "$shots"/*
program_exit
rows_kb=$(((3 * width + width % 4) * height / 1024))
echo
echo "Memory of Ekranix.exe during a whole-screen PNG shot (resident, KiB):"
echo
echo "| shot | idle | peak | above idle |"
echo "|---|---:|---:|---:|"
echo "| first after the start | $first_idle | $first_peak | $((first_peak - first_idle)) |"
echo "| after 11 shots (idle holds the last grab) | $png_idle | $png_peak | $((png_peak - png_idle)) |"
echo "| a burst of ten presses 100 ms apart | $burst_idle | $burst_peak | $((burst_peak - burst_idle)) |"
echo
[ "$screen" = 1920x1080 ] && echo "Goal at 1920 x 1080: at most 22 MiB above idle (22528 KiB), the compression workers included: $(within "$((first_peak - first_idle))" 22528) on the first shot, $(within "$((png_peak - png_idle))" 22528) after eleven."
bound_kb=$(((4 + 1) * rows_kb + 22528))
echo "A shot holds its grab, a 24-bit section whose bits are the rows the writer takes ($rows_kb KiB)."
echo "The burst: at most four pictures wait or are written while a fifth press holds its grab; bound set:"
echo "five pictures and one shot's compression, $bound_kb KiB: $(within "$((burst_peak - burst_idle))" "$bound_kb")."
echo "Whole-screen JPEG shot (85), resident above idle: $((jpeg_first_peak - jpeg_first_idle)) KiB on the first after the start (idle $jpeg_first_idle KiB), $((jpeg_peak - jpeg_idle)) KiB after eleven (idle $jpeg_idle KiB)$([ "$screen" = 1920x1080 ] && echo "; goal at 1920 x 1080: 22528 KiB: $(within "$((jpeg_first_peak - jpeg_first_idle))" 22528), $(within "$((jpeg_peak - jpeg_idle))" 22528)")."
echo "Burst of ten presses 100 ms apart (PNG): pressed in, last file complete: $burst ms."
