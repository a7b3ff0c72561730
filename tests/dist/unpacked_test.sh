#!/usr/bin/env bash
# The zip a user downloads, made by scripts/dist as `make dist` makes it, from the built
# Ekranix.exe:
#   1. made twice, the second time from a copy of the exe with another time and mode, under
#      another umask and time zone: the same bytes;
#   2. it holds Ekranix.exe, README.txt and SHA256SUMS, in that order, no folders, each
#      -rw-r--r-- with the time of the last commit;
#   3. unpacked as Windows unpacks it, into a folder named as the zip: the sums hold, the
#      exe is the built one and passes check-executable for the project's version, and the
#      guide is UTF-8 with a BOM and CR LF line ends and names that version;
#   4. the screenshot test (start, shots with real keys, exit) passes with the unpacked exe.
# Runs inside a Wine session of its own (wine-run); EKRANIX_VERSION is the project's version
# (1.0), EKRANIX_VERSION_QUAD its four numbers (1.0.0.0) and EKRANIX_SHOT_TEST the
# screenshot test's script.
set -uo pipefail
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
version=${EKRANIX_VERSION:?}
dist="$EKRANIX_SOURCE_DIR/scripts/dist"
name="Ekranix-$version-win32"
work="$EKRANIX_BINARY_DIR/dist-test"
rm -rf "$work"
mkdir -p "$work/a" "$work/b" "$work/copy" || fail "cannot make $work"
unset SOURCE_DATE_EPOCH  # the time of the last commit, as make dist takes it

# 1. The same bytes from the same exe.
"$dist" "$EKRANIX_EXE" "$version" "$work/a/$name.zip" || fail "scripts/dist failed"
cp "$EKRANIX_EXE" "$work/copy/Ekranix.exe"
chmod 0755 "$work/copy/Ekranix.exe"
touch -d '2001-02-03 04:05:06' "$work/copy/Ekranix.exe"
(umask 077 && TZ=Asia/Vladivostok "$dist" "$work/copy/Ekranix.exe" "$version" "$work/b/$name.zip") ||
  fail "scripts/dist failed the second time"
zip="$work/a/$name.zip"
cmp "$zip" "$work/b/$name.zip" || fail "two runs of scripts/dist gave different zips"
echo "two runs gave the same zip: $(sha256sum "$zip" | cut -d' ' -f1)"

# 2. The entries, their order, modes and times (a zip keeps even seconds: zip rounds up).
entries=$(unzip -Z1 "$zip" | tr '\n' ' ')
[ "$entries" = "Ekranix.exe README.txt SHA256SUMS " ] || fail "the zip holds: $entries"
epoch=$(git -C "$EKRANIX_SOURCE_DIR" log -1 --format=%ct) || fail "no commit time"
stamp=$(TZ=UTC date -d "@$((epoch + epoch % 2))" +%Y%m%d.%H%M%S)
listing=$(unzip -Z -T "$zip" | grep -E ' (Ekranix\.exe|README\.txt|SHA256SUMS)$')
[ "$(wc -l <<<"$listing")" = 3 ] || fail "unexpected listing: $listing"
while read -r mode _ _ _ _ _ time entry; do
  [ "$mode" = -rw-r--r-- ] || fail "$entry has mode $mode"
  [ "$time" = "$stamp" ] || fail "$entry has the time $time, not the commit's $stamp"
done <<<"$listing"
echo "entries: $entries each -rw-r--r-- at $stamp (the last commit)"

# 3. Unpacked.
unpacked="$work/unpacked/$name"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked" || fail "cannot unpack $zip"
(cd "$unpacked" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold"
cmp "$unpacked/Ekranix.exe" "$EKRANIX_EXE" || fail "the zip's Ekranix.exe is not the built one"
"$EKRANIX_HARNESS/check-executable" "$unpacked/Ekranix.exe" "${EKRANIX_VERSION_QUAD:?}" || fail "the unpacked exe fails check-executable"
guide="$unpacked/README.txt"
[ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt has no BOM"
iconv -f UTF-8 -t UTF-8 "$guide" >/dev/null || fail "README.txt is not UTF-8"
lines=$(tr -cd '\n' <"$guide" | wc -c)
returns=$(tr -cd '\r' <"$guide" | wc -c)
crlf=$(grep -c $'\r$' "$guide")
[ "$lines" -gt 50 ] && [ "$returns" = "$lines" ] && [ "$crlf" = "$lines" ] ||
  fail "README.txt: $lines line feeds, $returns carriage returns, $crlf CR LF line ends"
[ "$(tail -c 2 "$guide" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "README.txt does not end in CR LF"
grep -q "Ekranix v$version " "$guide" || fail "README.txt does not name Ekranix v$version"
! grep -q '@VERSION@' "$guide" || fail "README.txt still holds @VERSION@"
echo "unpacked: the sums hold, the exe is the built one, README.txt is UTF-8 with a BOM and $lines CR LF lines"

# 4. The unpacked program takes its shots.
EKRANIX_EXE="$unpacked/Ekranix.exe" bash "${EKRANIX_SHOT_TEST:?}" || fail "the screenshot test failed with the unpacked exe"
rm -rf "$work"
echo "dist.unpacked: all cases passed"
