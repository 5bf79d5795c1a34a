#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator uses it: a silent install
# (/S) puts the program under Program Files with its Start-menu entry, its entry in the
# list of programs, the license texts and the example settings; the installed program
# starts and shows its window; the example .reg imports; chart files open with the
# program from the shell; a silent uninstall removes the program and its entries and
# the chart files' registration again, and leaves the settings key alone.
source "$(dirname "$0")/x11session.sh"
INSTALLER=$1
[ -f "$INSTALLER" ] || fail "no installer at $INSTALLER (scripts/build-windows makes it)"

start_wine

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Quarnelis"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnelis Setup'
settings_key='HKLM\Software\Velkor\Quarnelis'

# The Start menu's folder for all users, whose name follows the prefix's language.
programs=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
    /v "Common Programs" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
[ -n "$programs" ] || fail "the prefix names no Start-menu folder"
start_menu="$(winepath -u "$programs")/ЗУБНАЯ ФОРМУЛА"

# wine may return before the installer, started elevated, has finished its work.
wine "$INSTALLER" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed"
installed_files=(bin/quarnelis.exe settings-example.reg licenses/license.txt licenses/qt/LGPL-3.0-only.txt
    Uninstall.exe)
missing() {
    local file
    for file in "${installed_files[@]}"; do
        [ -f "$install_dir/$file" ] || echo "$file"
    done
    [ -f "$start_menu/ЗУБНАЯ ФОРМУЛА.lnk" ] || echo "the Start-menu entry"
}
nothing_missing() {
    [ -z "$(missing)" ]
}
wait_until 60 nothing_missing || fail "not installed: $(missing | tr '\n' ' ')"
# A key's values as text: `reg export` writes UTF-16, whatever the console's code page.
key_text() {
    rm -f "$E2E_TMP/key.reg"
    wine reg export "$1" "$(winepath -w "$E2E_TMP/key.reg")" /y </dev/null >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$E2E_TMP/key.reg" | tr -d '\r'
}
key_text "$uninstall_key" | grep -qx '"DisplayName"="ЗУБНАЯ ФОРМУЛА"' || fail "not in the list of programs"
echo "ok - installed: program, Start-menu entry, list of programs, licenses, example settings"

# The example settings import as they are.
wine reg import 'C:\Program Files\Quarnelis\settings-example.reg' </dev/null >/dev/null 2>&1 ||
    fail "the example .reg does not import"
key_text "$settings_key" | grep -qx '"Name1"="Иванов И. И."' || fail "the example .reg did not set Name1"
echo "ok - the example settings import"

# Chart files are registered for every user and open with a double-click (the shell's
# "open", as Explorer runs it): the chart's age is in the window that comes up.
classes='HKLM\Software\Classes'
key_text "$classes\.zfchart" | grep -qx '@="Quarnelis.Chart"' || fail "the extension .zfchart is not registered"
key_text "$classes\Quarnelis.Chart\shell\open\command" |
    grep -qxF '@="\"C:\\Program Files\\Quarnelis\\bin\\quarnelis.exe\" \"%1\""' ||
    fail "chart files do not open with the program: $(key_text "$classes\Quarnelis.Chart\shell\open\command")"
{
    printf '{\n    "age": "42,5",\n    "expert": "Орлов Д.К.",\n    "format": "quarnelis-chart",\n'
    printf '    "saved": "2026-12-17T12:30:05Z",\n    "teeth": {\n'
    for fdi in 11 12 13 14 15 16 17 18 21 22 23 24 25 26 27 28 31 32 33 34 35 36 37 38 41 42 43 44 45 46 47 48; do
        printf '        "%s": { "caries": "", "filling": "", "status": "%s" }%s\n' "$fdi" \
            "$([ "$fdi" = 11 ] && echo Кр)" "$([ "$fdi" = 48 ] || echo ,)"
    done
    printf '    },\n    "version": 1\n}\n'
} >"$drive_c/case.zfchart"
wine start 'C:\case.zfchart' </dev/null >/dev/null 2>&1 || fail "the shell could not open the chart file"
wait_until 60 main_window_shown || fail "a double-click on a chart file shows no window"
activate "$WINDOW"
# Wine may report the window active a moment before it takes keys: it is clicked until it does.
wait_until 30 age_field_reads "42,5" || fail "the age of the chart opened from the shell reads '$(copied_text)', not 42,5"
echo "ok - age of the chart opened from the shell: 42,5"
keys alt+x
chart_window_gone() {
    ! viewable "$WINDOW"
}
wait_until 30 chart_window_gone || fail "the program opened from the shell did not end"
echo "ok - chart files registered, opened from the shell"

# The installed program starts and shows its window; Alt+X ends it.
wine 'C:\Program Files\Quarnelis\bin\quarnelis.exe' >"$E2E_TMP/program.log" 2>&1 &
APP_PID=$!
wait_until 60 main_window_shown || fail "the installed program shows no window"
activate "$WINDOW"
wait_until 30 age_field_reads 0 || fail "the installed program's age field reads '$(copied_text)', not 0"
keys alt+x
expect_exit_zero
echo "ok - the installed program started and ended"

# The uninstaller copies itself away and runs from there: wait for its work to end.
wine 'C:\Program Files\Quarnelis\Uninstall.exe' /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall failed"
uninstalled() {
    [ ! -e "$install_dir/bin/quarnelis.exe" ] && [ ! -e "$install_dir/Uninstall.exe" ] &&
        [ ! -e "$start_menu/ЗУБНАЯ ФОРМУЛА.lnk" ]
}
wait_until 60 uninstalled || fail "the program is still installed: $(find "$install_dir" | head)"
[ ! -e "$start_menu/ЗУБНАЯ ФОРМУЛА.lnk" ] || fail "the Start-menu entry is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the entry in the list of programs is left"
wine reg query "$classes\.zfchart" >/dev/null 2>&1 && fail "the extension .zfchart is still registered"
wine reg query "$classes\Quarnelis.Chart" >/dev/null 2>&1 && fail "the chart file type is still registered"
key_text "$settings_key" | grep -qx '"Name1"="Иванов И. И."' || fail "the uninstall removed the administrator's settings"
echo "ok - uninstalled; the settings key is kept"
