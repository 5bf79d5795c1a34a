#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator uses it: a silent install
# (/S) puts the program under Program Files with its Start-menu entry, its entry in the
# list of programs, the license texts and the example settings; the installed program
# starts and shows its window; the example .reg imports; a silent uninstall removes
# the program and its entries again, and leaves the settings key alone.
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

# The installed program starts and shows its window; Alt+X ends it.
wine 'C:\Program Files\Quarnelis\bin\quarnelis.exe' >"$E2E_TMP/program.log" 2>&1 &
APP_PID=$!
main_window_shown() {
    local w
    for w in $(xdotool search --name . 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == *"ОБЛАДАТЕЛЯ ЧЕРЕПА"* ]] && WINDOW=$w && return 0
    done
    return 1
}
wait_until 60 main_window_shown || fail "the installed program shows no window"
xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
wait_until 10 is_active "$WINDOW" || fail "the main window did not get the keyboard"
keys alt+x
expect_exit_zero
echo "ok - the installed program started and ended"

# The uninstaller copies itself away and runs from there: wait for its work to end.
wine 'C:\Program Files\Quarnelis\Uninstall.exe' /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall failed"
uninstalled() {
    [ ! -e "$install_dir/bin/quarnelis.exe" ] && [ ! -e "$install_dir/Uninstall.exe" ]
}
wait_until 60 uninstalled || fail "the program is still installed: $(find "$install_dir" | head)"
[ ! -e "$start_menu/ЗУБНАЯ ФОРМУЛА.lnk" ] || fail "the Start-menu entry is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the entry in the list of programs is left"
key_text "$settings_key" | grep -qx '"Name1"="Иванов И. И."' || fail "the uninstall removed the administrator's settings"
echo "ok - uninstalled; the settings key is kept"
