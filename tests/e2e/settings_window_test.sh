#!/usr/bin/env bash
# Ekranix.exe's settings window driven as a user drives it:
#   1. the menu's settings command (WM_COMMAND with id 2 to window 0) shows the window, titled
#      "Настройки Ekranix v1.0", with a client area 276 high and 383 wide, or wider where
#      its texts need it in the fonts it is drawn with (in Wine's, they do);
#   2. ticking the autostart box with a real click and closing the window writes the Run
#      value "Ekranix" with the running program's quoted path, and the seven settings to the
#      preference file in their order;
#   3. closing again changes nothing, the file stays byte for byte; a Run value that names
#      another path (the program was moved) is rewritten with this program's path;
#   4. unticking and closing removes the Run value;
#   5. a folder typed without a final backslash, Cyrillic letters and all, is stored as typed.
. "$(dirname "$0")/lib.sh"

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { wine reg query "$run_key" /v Ekranix 2>/dev/null </dev/null | tr -d '\r' | sed -n 's/^ *Ekranix  *REG_SZ  *//p'; }
has_run_value() { wine reg query "$run_key" /v Ekranix >/dev/null 2>&1 </dev/null; }
delete_run_value() { wine reg delete "$run_key" /v Ekranix /f >/dev/null 2>&1 </dev/null; }
at_exit delete_run_value
exe_windows_path=$(winepath -w "$EKRANIX_EXE" 2>/dev/null | tr -d '\r')
[ -n "$exe_windows_path" ] || fail "no Windows path for $EKRANIX_EXE"
# The autostart box is clicked on its square, at its left end.
tick_autostart() { control_tick GADGET_AUTOSTART "$1" -100; }

ini_remove
delete_run_value
desktop_shell
program_start
[ -f "$ini" ] || fail "no preference file after the start"

# 1. Shown by the menu's settings command, as it was built.
settings_show
title=$(driver info "$program_window" | cut -f4)
[ "$title" = "Настройки Ekranix v1.0" ] || fail "title \"$title\""
read -r _ _ client_width client_height <<<"$(driver info "$program_window" | cut -f3)"
[ "$client_width" -ge 383 ] && [ "$client_height" = 276 ] || fail "client area $client_width x $client_height"

# 2. Ticked and closed: the Run value and the seven keys.
tick_autostart 1
settings_close
value=$(run_value)
[ "$value" = "\"$exe_windows_path\"" ] || fail "Run value \"$value\", not the quoted \"$exe_windows_path\""
# The folder is the program's own, the default of a first start.
printf 'PathEkran = %s\\\r\nEkranType = 0\r\nJPGPAK = 85\r\nAutoRunState = 1\r\nStyleMenu = 3\r\nIconState = 1\r\nClipboardState = 1\r\nSaveCount = 1\r\n' \
  "${exe_windows_path%\\*}" >"$work/expected"
cmp -s "$ini" "$work/expected" || fail "the preference file after ticking:
$(od -c "$ini" | head -n 20)"

# 3. Closed again: nothing changes. With the value naming another path meanwhile, the
# value is made to name this program again.
settings_show
settings_close
value=$(run_value)
[ "$value" = "\"$exe_windows_path\"" ] || fail "the Run value changed on the second close: \"$value\""
cmp -s "$ini" "$work/expected" || fail "the preference file changed on the second close"
wine reg add "$run_key" /v Ekranix /t REG_SZ /d 'C:\Other\prog.exe' /f >/dev/null 2>&1 </dev/null
settings_show
settings_close
value=$(run_value)
[ "$value" = "\"$exe_windows_path\"" ] || fail "a Run value of another path was not rewritten: \"$value\""
cmp -s "$ini" "$work/expected" || fail "the preference file changed on the third close"

# 4. Unticked and closed: the value is gone.
settings_show
tick_autostart 0
settings_close
has_run_value && fail "the Run value is still there after unticking: \"$(run_value)\""
[ "$(ini_value AutoRunState)" = 0 ] || fail "AutoRunState not 0 after unticking: $(cat "$ini")"

# 5. A folder typed without a final backslash is stored as typed.
settings_show
control_type GADGET_FOLDER 'D:\Снимки экрана'
settings_close
[ "$(ini_value PathEkran)" = 'D:\Снимки экрана' ] || fail "folder stored as \"$(ini_value PathEkran)\" in:
$(od -c "$ini" | head -n 20)"
has_run_value && fail "a Run value came back"

program_exit
echo "settings window: shown by command 2, autostart written, kept, rewritten for another path, removed; folder stored as typed"
