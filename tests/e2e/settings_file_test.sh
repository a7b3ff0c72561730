#!/usr/bin/env bash
# Ekranix.exe and its preference file "Ekranix v1.0.ini" in the Windows temporary folder:
#   1. the first start (no file) creates the file, empty (0 bytes);
#   2. a start with a hand-written file (odd spacing, comments, a group, mixed line ends,
#      8-bit text) followed by Exit leaves that file byte for byte as it was.
. "$(dirname "$0")/lib.sh"

desktop_shell

# 1. First start.
rm -f "$ini"
program_start
program_exit
[ -f "$ini" ] || fail "the first start created no \"Ekranix v1.0.ini\" in $temp_folder"
[ -s "$ini" ] && fail "the file of the first start is not empty: $(od -c "$ini" | head -n 5)"

# 2. A hand-written file survives a start and Exit unchanged.
printf ';hand-written, no space after the semicolon\r\n;  two spaces\r\n\r\n   PathEkran=C:\\Shots \xD1\xED\xE8\xEC\xEA\xE8\\   \r\n\tJPGPAK   =   90\t\r\nEkranType=2\nStyleMenu  =5 trailing text\r\n\r\n\r\n[Group]  text after the bracket\r\nIconState=0\r\n   ' >"$work/expected"
cp "$work/expected" "$ini"
program_start
program_exit
cmp -s "$work/expected" "$ini" || fail "the hand-written file changed:
$(diff <(od -c "$work/expected") <(od -c "$ini"))"
echo "settings_file: first start made an empty file; a hand-written file stayed byte for byte"
