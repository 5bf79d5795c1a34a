#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator uses it: a silent install
# (/S) puts the program under Program Files with its Start-menu entry, its entry in the
# list of programs, the license texts and the example settings; the installed program
# starts and shows its window; the example .reg imports; a silent uninstall removes
# the program and its entries again, and leaves the settings key alone.
source "$(dirname "$0")/x11session.sh"
INSTALLER=$1
[ -f "$INSTALLER" ] || fail "no installer at $INSTALLER (scripts/build-windows makes it)"

export WINEPREFIX="$E2E_TMP/wineprefix"
wineserver -p60 </dev/null >/dev/null 2>&1
wine wineboot --init </dev/null >/dev/null 2>&1 || fail "the Wine prefix was not made"
wine_cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    e2e_cleanup
}
trap wine_cleanup EXIT

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Quarnelis"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quarnelis"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnelis Setup'
settings_key='HKLM\Software\Velkor\Quarnelis'

wine "$INSTALLER" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed"
for file in bin/quarnelis.exe settings-example.reg licenses/license.txt licenses/qt/LGPL-3.0-only.txt \
    Uninstall.exe; do
    [ -f "$install_dir/$file" ] || fail "not installed: $file"
done
[ -f "$start_menu/ЗУБНАЯ ФОРМУЛА.lnk" ] || fail "no Start-menu entry: $(ls "$start_menu" 2>&1)"
wine reg query "$uninstall_key" /v DisplayName 2>/dev/null | tr -d '\r' | grep -q "ЗУБНАЯ ФОРМУЛА" ||
    fail "not in the list of programs"
echo "ok - installed: program, Start-menu entry, list of programs, licenses, example settings"

# The example settings import as they are.
wine reg import 'C:\Program Files\Quarnelis\settings-example.reg' </dev/null >/dev/null 2>&1 ||
    fail "the example .reg does not import"
wine reg query "$settings_key" /v Name1 2>/dev/null | tr -d '\r' | grep -q "Иванов И. И." ||
    fail "the example .reg did not set Name1"
echo "ok - the example settings import"

# The installed program starts and shows its window; Alt+X ends it.
start_x
wine 'C:\Program Files\Quarnelis\bin\quarnelis.exe' >"$E2E_TMP/program.log" 2>&1 &
APP_PID=$!
main_window_shown() {
    WINDOW=$(xdotool search --name "ОБЛАДАТЕЛЯ ЧЕРЕПА" 2>/dev/null | head -n1)
    [ -n "$WINDOW" ]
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
wine reg query "$settings_key" /v Name1 2>/dev/null | tr -d '\r' | grep -q "Иванов И. И." ||
    fail "the uninstall removed the administrator's settings"
echo "ok - uninstalled; the settings key is kept"
