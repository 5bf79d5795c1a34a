#!/usr/bin/env bash
# The Windows Installer package under Wine, as a bureau's administrator deploys it:
#   - a silent install with the settings as properties (Cyrillic NAME1, NAME2 and TITLE;
#     NAME3 and NAME4 not given; the register's server, port, a Cyrillic database and a
#     certificate's path with a blank, REGISTERFILE not given): exactly those values are
#     written; the program, started from its Start-menu entry, offers exactly those
#     names, the saved page carries the title, Alt+X ends it with 0;
#   - an upgrade to a newer package without properties: the program where it was, the
#     settings as they were, one entry in the list of programs; the same or an older
#     version over it is refused;
#   - a silent uninstall: the program's files, its Start-menu entry and the chart files'
#     registration gone, the settings kept (the README says so);
#   - unusual values, installed over the kept settings: a TITLE longer than the program
#     reads is written as given and the page keeps its own title line; a name with the
#     characters that MSI formatting and .reg files treat specially arrives unchanged; a
#     REGISTERPORT given replaces its value, the register's others stay.
#   wine-msi.sh <package.msi> <make-msi.sh> <build folder>   (the last two for the newer package)
# E2E_KEEP=<dir> keeps screenshots and the saved page.
source "$(dirname "$0")/x11session.sh"
source "$(dirname "$0")/winesession.sh"
MSI=$1
MAKE_MSI=$2
BUILD=$3
MSI_INSTALL=${MSI_INSTALL:-}
[ -f "$MSI" ] || fail "no package at $MSI (scripts/build-windows makes it)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
IFS=. read -r major minor patch <<<"$version"

start_wine

drive_c="$WINEPREFIX/drive_c"
install_dir="$drive_c/Program Files/Quarnelis"
program='C:\Program Files\Quarnelis\bin\quarnelis.exe'
settings_key='HKLM\Software\Velkor\Quarnelis'
classes='HKLM\Software\Classes'
# The Start-menu folder the package's entry goes to. On Windows a per-machine package
# puts it into the folder for all users; Wine 8's installer takes the user's own.
programs=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
    /v Programs 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
[ -n "$programs" ] || fail "the prefix names no Start-menu folder"
shortcut="$(winepath -u "$programs")/ЗУБНАЯ ФОРМУЛА.lnk"
shot() {
    if [ -n "${E2E_KEEP:-}" ]; then import -window root "$E2E_KEEP/msi-$1.png"; fi
}

# msiexec as an administrator runs it, with a log; its exit code is returned.
msiexec() {
    local code=0
    rm -f "$E2E_TMP/msiexec.log"
    wine msiexec "$@" /l*v "$(winepath -w "$E2E_TMP/msiexec.log")" </dev/null >/dev/null 2>&1 || code=$?
    return $code
}
# A key's values as text: `reg export` writes UTF-16, whatever the console's code page.
key_text() {
    rm -f "$E2E_TMP/key.reg"
    wine reg export "$1" "$(winepath -w "$E2E_TMP/key.reg")" /y </dev/null >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$E2E_TMP/key.reg" | tr -d '\r'
}
# The settings key's values as a .reg file writes them ("Name"="text", \ and " escaped).
reg_line() {
    local text=${2//\\/\\\\}
    printf '"%s"="%s"\n' "$1" "${text//\"/\\\"}"
}
# Wine's msiexec may return before the install it started has written the registry, so
# the key is read until it holds what is expected.
settings_are() { # expected value lines, in the key's order
    local expected actual
    expected=$(printf '%s\n' "$@")
    settings_hold() {
        actual=$(key_text "$settings_key" | grep '^"' || true)
        [ "$actual" = "$expected" ]
    }
    wait_until "$PATIENCE" settings_hold || fail "the settings key holds
$actual
not
$expected"
}
# The entries of the list of installed programs that are this program's, as "name version".
listed() {
    key_text 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' | awk -F'"' '
        /^\[/ { if (name == "ЗУБНАЯ ФОРМУЛА") print name, version; name = ""; version = "" }
        $2 == "DisplayName" { name = $4 } $2 == "DisplayVersion" { version = $4 }
        END { if (name == "ЗУБНАЯ ФОРМУЛА") print name, version }'
}
# Read until it is as expected, as the settings are.
listed_as() {
    [ "$(listed)" = "$1" ]
}

# The expert list, read by choosing each entry from the first down until it no longer
# changes; one name a line.
expert_list() {
    local previous="" current
    current=$(copied_text focus_expert_box)
    while [ "$current" != "$previous" ]; do
        echo "$current"
        previous=$current
        keys Down
        current=$(copied_text)
    done
}
expect_experts() {
    expect_eq "expert list" "$(expert_list | paste -sd '|')" "$(printf '%s\n' "$@" | paste -sd '|')"
}

# The page saved as PDF from the preview, through the Windows file dialog, as text.
page_text() {
    local pdf=$E2E_TMP/$1.pdf
    open_preview
    press_until "$PREVIEW" ctrl+s dialog_shown "Сохранить страницу" || fail "Ctrl+S in the preview opened no dialog"
    through_dialog "Сохранить страницу" "$(winepath -w "$pdf")"
    wait_until "$PATIENCE" file_complete "$pdf" || fail "the page was not saved to $pdf"
    if [ -n "${E2E_KEEP:-}" ]; then cp "$pdf" "$E2E_KEEP/msi-$1.pdf"; fi
    pdftotext -raw "$pdf" - | tr -d ' \n'
}
expect_on_page() {
    [[ $1 == *"${2// /}"* ]] || fail "the page lacks '$2': $1"
}

# Starts the program the Start-menu entry names (the path in the shortcut, which Wine's
# shell would start without a process to wait for); waits until it takes the mouse and
# the keys.
start_from_start_menu() {
    local target
    [ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
    target=$(strings "$shortcut" | grep -m1 -i '^[A-Z]:\\.*\.exe$' || true)
    expect_eq "the Start-menu entry's program" "$target" "$program"
    wine "$target" >"$E2E_TMP/program.log" 2>&1 &
    APP_PID=$!
    wait_until "$PATIENCE" main_window_shown || fail "the program of the Start-menu entry shows no window"
    activate "$WINDOW"
    wait_until_taking_keys 0 || fail "the program's age field reads '$(copied_text)', not 0"
}
end_program() {
    activate "$WINDOW"
    keys alt+x
    expect_exit_zero
}

# 1. The silent install with the settings as properties.
name1="Константинопольская-Старомонастырская А.В."
name2="Смирнова, А.В."
title="ГБУЗ «Бюро судебно-медицинской экспертизы» №2"
server="register.bureau.local"
port=5433
database="картотека_бюро"
certificate='C:\ProgramData\Quarnelis\ЦС бюро.pem'
# The settings key as this install leaves it, in the key's order (Wine keeps the values
# sorted by name), with the register's port as given.
settings_written() {
    settings_are "$(reg_line Name1 "$1")" "$(reg_line Name2 "$name2")" \
        "$(reg_line RegisterCertificate "$certificate")" "$(reg_line RegisterDatabase "$database")" \
        "$(reg_line RegisterPort "$2")" "$(reg_line RegisterServer "$server")" "$(reg_line Title "$3")"
}
msiexec /i "$(winepath -w "$MSI")" /qn NAME1="$name1" NAME2="$name2" TITLE="$title" \
    REGISTERSERVER="$server" REGISTERPORT="$port" REGISTERDATABASE="$database" REGISTERCERTIFICATE="$certificate" ||
    fail "the silent install failed ($?): $(iconv -f CP1251 -t UTF-8 "$E2E_TMP/msiexec.log" | grep -i -m 5 "ошибка\|error")"
for file in bin/quarnelis.exe settings-example.reg licenses/license.txt licenses/qt/LGPL-3.0-only.txt \
    licenses/sqlite/LICENSE.md licenses/openssl/LICENSE.txt licenses/postgresql/COPYRIGHT; do
    [ -f "$install_dir/$file" ] || fail "not installed: $file"
done
settings_written "$name1" "$port" "$title"
wait_until "$PATIENCE" listed_as "ЗУБНАЯ ФОРМУЛА $version" || true
expect_eq "in the list of programs" "$(listed)" "ЗУБНАЯ ФОРМУЛА $version"
key_text "$classes\.zfchart" | grep -qx '@="Quarnelis.Chart"' || fail "the extension .zfchart is not registered"
key_text "$classes\Quarnelis.Chart\shell\open\command" |
    grep -qxF '@="\"C:\\Program Files\\Quarnelis\\bin\\quarnelis.exe\" \"%1\""' ||
    fail "chart files do not open with the program: $(key_text "$classes\Quarnelis.Chart\shell\open\command")"
echo "ok - installed: program, licenses, Name1, Name2, Title and the register's server values only, the list of programs, chart files"

start_from_start_menu
expect_experts "$name1" "$name2"
if [ -n "${E2E_KEEP:-}" ]; then
    # The list opened, both names in sight.
    keys alt+Down
    list_shown() { other_window "$WINDOW" >/dev/null; }
    wait_until "$PATIENCE" list_shown || true
    shot experts
    keys Escape
    list_gone() { ! list_shown; }
    wait_until "$PATIENCE" list_gone || fail "the expert list did not close"
fi
printed=$(page_text installed)
expect_on_page "$printed" "$title"
expect_on_page "$printed" "$name2"   # the expert last chosen in the list
end_program
echo "ok - started from the Start menu: the two names, the title on the page, exit 0"

# 2. The upgrade: a newer package, no properties.
newer="$E2E_TMP/quarnelis-newer-x64.msi"
newer_version="$major.$minor.$((patch + 1))"
bash "$MAKE_MSI" "$BUILD" "$newer" "$newer_version" || fail "the newer package was not made"
msiexec /i "$(winepath -w "$newer")" /qn || fail "the upgrade failed ($?)"
wait_until "$PATIENCE" listed_as "ЗУБНАЯ ФОРМУЛА $newer_version" || true
expect_eq "in the list of programs after the upgrade" "$(listed)" "ЗУБНАЯ ФОРМУЛА $newer_version"
settings_written "$name1" "$port" "$title"
wine "$program" >"$E2E_TMP/program.log" 2>&1 &
APP_PID=$!
wait_until "$PATIENCE" main_window_shown || fail "the upgraded program shows no window"
activate "$WINDOW"
wait_until_taking_keys 0 || fail "the upgraded program's age field reads '$(copied_text)', not 0"
expect_experts "$name1" "$name2"
end_program
echo "ok - upgraded in place: the same path, the settings kept, one entry"

# The same version (another build of it) and an older one are refused: the launch
# condition fails the install (1603). Its message (the package's tables test checks it)
# shows in a message box; Wine's installer does not write it into a silent install's log.
same="$E2E_TMP/quarnelis-same-x64.msi"
# Read until it is there: like the registry, the log may be written after msiexec has
# returned.
downgrade_logged() {
    iconv -f CP1251 -t UTF-8 "$E2E_TMP/msiexec.log" 2>/dev/null | grep -q "^Property(S): WIX_DOWNGRADE_DETECTED = {"
}
bash "$MAKE_MSI" "$BUILD" "$same" "$newer_version" || fail "the second package of $newer_version was not made"
for package in "$same" "$MSI"; do
    code=0
    msiexec /i "$(winepath -w "$package")" /qn || code=$?
    expect_eq "exit code of $(basename "$package") over $newer_version (1603 mod 256)" "$code" 67
    wait_until "$PATIENCE" downgrade_logged ||
        fail "$(basename "$package") was refused, but not for a newer version installed; the log says:
$(iconv -f CP1251 -t UTF-8 "$E2E_TMP/msiexec.log" 2>/dev/null | grep -a -m 20 "DOWNGRADE\|FindRelatedProducts\|ProductCode\|Installed\|LaunchConditions\|Note\|Ошибка")"
    expect_eq "in the list of programs after $(basename "$package")" "$(listed)" "ЗУБНАЯ ФОРМУЛА $newer_version"
done
echo "ok - the same and an older version are refused"

# 3. The silent uninstall.
msiexec /x "$(winepath -w "$newer")" /qn || fail "the silent uninstall failed ($?)"
[ ! -e "$install_dir" ] || fail "left after the uninstall: $(find "$install_dir" | head)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
wait_until "$PATIENCE" listed_as "" || fail "still in the list of programs: $(listed)"
wine reg query "$classes\.zfchart" >/dev/null 2>&1 && fail "the extension .zfchart is still registered"
wine reg query "$classes\Quarnelis.Chart" >/dev/null 2>&1 && fail "the chart file type is still registered"
settings_written "$name1" "$port" "$title"
echo "ok - uninstalled: files, Start-menu entry, list of programs, chart files gone; the settings kept"

# 4. Unusual values, installed over the kept settings: NAME1, TITLE and REGISTERPORT given
# replace theirs, Name2 and the register's others not given stay as they were. A title
# of 260 letters is one too many for the program, which then keeps the page's own title
# line; the name keeps what MSI formatting would expand ([NAME2], [%PATH], [\[]), the
# backslashes and quotes a .reg file escapes, and a per cent sign. A double quote is
# written twice inside a quoted value, as msiexec wants it; Wine's msiexec drops every
# quote of its command line, so the package is installed the way msiexec installs it,
# through MsiInstallProduct, with the same text.
long_title=$(printf 'Ж%.0s' $(seq 260))
odd_name='Отдел [2] "А" 100% C:\temp\ [NAME2] [%PATH] [\[]'
[ -n "$MSI_INSTALL" ] || fail "MSI_INSTALL (msiinstall.exe) is not set"
code=0
wine "$MSI_INSTALL" "$(winepath -w "$MSI")" \
    "NAME1=\"${odd_name//\"/\"\"}\" TITLE=$long_title REGISTERPORT=6432" </dev/null >/dev/null 2>&1 || code=$?
[ "$code" = 0 ] || fail "the install with unusual values failed ($code)"
settings_written "$odd_name" 6432 "$long_title"
echo "ok - written as given: a title of ${#long_title} letters, the name '$odd_name', the port 6432; the others kept"
start_from_start_menu
expect_experts "$odd_name" "$name2"
printed=$(page_text unusual)
expect_on_page "$printed" "Медико - криминалистическое отделение * Ольтанское Zez. Uror IVO"
[[ $printed != *ЖЖЖ* ]] || fail "the page carries the title that is too long"
end_program
echo "ok - the long title ignored (the page's own title line), the name whole in the list"
