#!/usr/bin/env bash
# run_test.sh BUILD: `make run` on a machine without a display (scripts/run BUILD with no
# DISPLAY), as a newcomer runs it:
#   1. it ends with 0 and prints the path of its screenshot, in the folder SHOT_FOLDER
#      names, a file that is the whole screen pixel for pixel
#      (the screen scripts/run read, kept through EKRANIX_RUN_SCREEN), a picture and not a
#      flat colour;
#   2. each way it can fail ends with 1, says why, and prints no screenshot path: no
#      program, a program that does not start, a folder it cannot make, a folder the
#      program cannot write (what the program says about it is passed on).
# The cases run side by side, each in a Wine session of its own.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: run_test.sh BUILD}")
scratch=$(mktemp -d "$build/run-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0

# A build whose Ekranix.exe is no program, with the real driver beside it.
mkdir -p "$scratch/broken/win32/helpers" "$scratch/empty"
echo "not a program" >"$scratch/broken/win32/Ekranix.exe"
ln -s "$build/win32/helpers/ekdriver.exe" "$scratch/broken/win32/helpers/ekdriver.exe"

# name | build | SHOT_FOLDER | what it must say (a grep pattern); an empty pattern: success
cases=(
  "works|$build|$scratch/shots|"
  "no program|$scratch/empty|$scratch/shots-empty|Ekranix.exe is missing; make build first"
  "no start|$scratch/broken|$scratch/shots-broken|run: Ekranix.exe did not start"
  "folder not made|$build|/proc/ekranix-shots|cannot make the folder /proc/ekranix-shots"
  "folder not writable|$build|/sys|no screenshot came into /sys; Ekranix.exe says: .*Z:.sys"
)

index=0
for case in "${cases[@]}"; do
  IFS='|' read -r name case_build folder expected <<<"$case"
  (env -u DISPLAY SHOT_FOLDER="$folder" EKRANIX_RUN_SCREEN="$scratch/screen-$index.png" \
    "$top/scripts/run" "$case_build" >"$scratch/out-$index" 2>&1
   echo $? >"$scratch/status-$index") &
  index=$((index + 1))
done
wait

index=0
for case in "${cases[@]}"; do
  IFS='|' read -r name case_build folder expected <<<"$case"
  out=$(cat "$scratch/out-$index")
  status=$(cat "$scratch/status-$index")
  shot=$(sed -n 's/^run: the screenshot is //p' <<<"$out")
  problem=""
  if [ -z "$expected" ]; then
    if [ "$status" != 0 ]; then
      problem="ended with $status"
    elif [ -z "$shot" ] || [ ! -f "$shot" ]; then
      problem="printed no screenshot that is there (${shot:-no path})"
    elif [ "$(dirname "$shot")" != "$folder" ]; then
      problem="put the screenshot into $(dirname "$shot"), not $folder"
    elif [ "$(identify -format '%wx%h' "$shot")" != 1920x1080 ]; then
      problem="$shot is $(identify -format '%wx%h' "$shot"), not the 1920x1080 screen"
    elif [ "$(compare -metric AE "$shot" "$scratch/screen-$index.png" null: 2>&1)" != 0 ]; then
      problem="$shot differs from the screen in $(compare -metric AE "$shot" "$scratch/screen-$index.png" null: 2>&1) pixels"
    elif [ "$(identify -format '%k' "$shot")" -lt 1000 ]; then
      problem="$shot has $(identify -format '%k' "$shot") colours: not the picture on the screen"
    fi
  elif [ "$status" != 1 ]; then
    problem="ended with $status, not 1"
  elif ! grep -q -- "$expected" <<<"$out"; then
    problem="did not say \"$expected\""
  elif [ -n "$shot" ]; then
    problem="printed a screenshot path after it failed"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $name: scripts/run $problem; it printed:"
    sed 's/^/    /' <<<"$out"
    failed=1
  else
    echo "ok: $name (status $status): $(grep -E "${expected:-screenshot is}" <<<"$out" | head -n 1)"
  fi
  index=$((index + 1))
done
exit $failed
