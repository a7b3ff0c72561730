#!/usr/bin/env bash
# pictures_test.sh BUILD SCRIPT PICTURE...: the README's pictures are what the program
# shows now. Runs scripts/SCRIPT on BUILD into a scratch folder and compares each PICTURE it
# writes there with docs/PICTURE pixel for pixel (ImageMagick's absolute error count must be
# 0), so that a change to what the menu or the settings window looks like fails here until
# the picture is made again. A picture that differs is kept as BUILD/win32/pictures-new/.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 3 ] || { echo "usage: pictures_test.sh BUILD SCRIPT PICTURE..." >&2; exit 2; }
build=$(realpath "$1")
script=$2
shift 2
scratch=$(mktemp -d "$build/pictures-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# menu-pictures and settings-picture take the file to write, dpi-pictures its folder.
if [ $# -eq 1 ]; then out="$scratch/$1"; else out=$scratch; fi
"$top/scripts/$script" "$build" "$out" || { echo "FAIL: scripts/$script $build $out ended with $?"; exit 1; }

failed=0
for picture in "$@"; do
  made="$scratch/$picture" committed="$top/docs/$picture"
  if [ ! -f "$made" ]; then
    echo "FAIL: scripts/$script wrote no $picture"
    failed=1
    continue
  fi
  size_made=$(identify -format '%wx%h' "$made") size_committed=$(identify -format '%wx%h' "$committed")
  differ=$(compare -metric AE "$made" "$committed" null: 2>&1)
  if [ "$size_made" = "$size_committed" ] && [ "$differ" = 0 ]; then
    echo "ok: docs/$picture is what scripts/$script makes now ($size_made)"
  else
    mkdir -p "$build/win32/pictures-new"
    cp "$made" "$build/win32/pictures-new/$picture"
    echo "FAIL: docs/$picture ($size_committed) is not what scripts/$script makes now ($size_made, $differ pixels differ);"
    echo "  the new one is $build/win32/pictures-new/$picture: look at it, and if it is right, run scripts/$script"
    failed=1
  fi
done
exit $failed
