#!/usr/bin/env bash
# The register as an expert uses it, on a register file the settings name: two charts
# filed from the case details dialog, a version saved, the page with its footer, the
# register window, a chart's history and a version opened for viewing; then a second
# copy of the program (another PC at the same register) saves the chart meanwhile, and
# the first is asked what to do with its own change. With E2E_KEEP set, the screens are
# kept as register-*.png.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

mkdir -p "$E2E_TMP/xdg/Velkor" "$E2E_TMP/data"
cat > "$E2E_TMP/xdg/Velkor/Quarnelis.conf" <<CONF
[General]
Name1=Смирнова А.В.
Name2=Орлов Д.К.
RegisterFile=$E2E_TMP/register.sqlite
CONF
export XDG_CONFIG_DIRS="$E2E_TMP/xdg"
# Nothing of the user's own data folder, whatever the program would keep there.
export XDG_DATA_HOME="$E2E_TMP/data"

start_x 1280x800x24
start_program

CAPTION="ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"
keep() {
    [ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/$1"
}
# A window of the program with this whole title; sets found.
found=""
titled_shown() {
    found=$(window_titled "$1")
}
titled_gone() {
    ! window_titled "$1" >/dev/null
}
# Waits for the window titled $1 to show and take the keyboard; sets found.
wait_for_window() {
    wait_until "$PATIENCE" titled_shown "$1" || fail "no window \"$1\""
    wait_until "$PATIENCE" is_active "$found" || fail "the window \"$1\" did not get the keyboard"
}
# Types a text through the clipboard, Ctrl+V: xdotool types a Cyrillic letter that the
# keyboard map lacks by changing the map, and a key that comes before the program has
# taken the new map is lost.
paste_text() {
    printf '%s' "$1" | xclip -selection clipboard -i
    wait_until "$PATIENCE" clipboard_holds "$1" || fail "the clipboard did not take '$1'"
    keys ctrl+v
}
clipboard_holds() {
    [ "$(clipboard_text)" = "$1" ]
}
menu_shown() {
    other_window "$WINDOW" >/dev/null
}
expect_caption() {
    wait_until "$PATIENCE" caption_is "$1" || fail "the caption is '$(caption)', not '$1'"
}

# A post-mortem chart: marked, then "Сохранить в картотеку" asks for its case number.
activate "$WINDOW"
keys F1 Tab F11
keys ctrl+shift+k
wait_for_window "Сведения о деле для картотеки"
xdotool type --delay 5 "7/2026"
return_until titled_gone "Сведения о деле для картотеки" || fail "the case details dialog did not close"
expect_caption "Дело 7/2026 — $CAPTION"
echo "ok - a chart filed under the case number typed"
wait_until "$PATIENCE" is_active "$WINDOW" || fail "the main window did not get the keyboard back"

# An ante-mortem chart, of a missing person, with the numbers printed on the page.
activate "$WINDOW"
keys ctrl+n
keys F2 Tab F12 Tab F10
keys ctrl+shift+k
wait_for_window "Сведения о деле для картотеки"
# From the keyboard along the tab order (the letters of the labels are Cyrillic, which
# xdotool would send by changing the keyboard map): the kind before the case number,
# then the numbers; past the date of the examination, closed to an ante-mortem chart,
# the person's fields.
keys shift+Tab Down Tab
xdotool type --delay 5 "12-345"
keys Tab
xdotool type --delay 5 "3"
keys Tab
xdotool type --delay 5 "17/2026"
keys Tab
paste_text "Ёлкина"
keys Tab
paste_text "Анна"
keys Tab*4
xdotool type --delay 5 "30.06.2025"
return_until titled_gone "Сведения о деле для картотеки" || fail "the case details dialog did not close"
expect_caption "Дело 12-345, прижизненная карта — $CAPTION"
echo "ok - an ante-mortem chart filed with the missing person's name"

# A change marks the caption; Ctrl+S saves it as version 2.
activate "$WINDOW"
keys F3
expect_caption "Дело 12-345, прижизненная карта* — $CAPTION"
keep register-chart.png
keys ctrl+s
expect_caption "Дело 12-345, прижизненная карта — $CAPTION"
echo "ok - Ctrl+S saved the change as the next version"

# The "Файл" menu with the register's commands (kept as a screen only): a click on its
# title in the menu bar, Esc closes it.
if [ -n "${E2E_KEEP:-}" ]; then
    xdotool mousemove --window "$WINDOW" 28 10 click 1
    wait_until "$PATIENCE" menu_shown || fail "the File menu did not open"
    window_manager_caught_up
    keep register-file-menu.png
    keys Escape
    wait_until "$PATIENCE" is_active "$WINDOW" || fail "the File menu did not close"
fi

# The page carries the case's numbers and the footer naming the version.
keys ctrl+p
wait_until "$PATIENCE" preview_shown || fail "no preview window"
wait_until "$PATIENCE" is_active "$PREVIEW" || fail "the preview did not get the keyboard"
window_manager_caught_up
# The whole page, its footer at the bottom: "Вся страница", the tool bar's first tool.
xdotool mousemove --window "$PREVIEW" 50 14 click 1
window_manager_caught_up
keep register-page.png
keys Escape
wait_until "$PATIENCE" is_active "$WINDOW" || fail "the preview did not close"
echo "ok - the page previewed"

# The register window lists both charts; the history shows the two versions.
keys ctrl+k
wait_for_window "Картотека — ЗУБНАЯ ФОРМУЛА"
REGISTER=$found
window_manager_caught_up
keep register-window.png
# "История…", from the search field along the tab order.
keys Tab*7 space
wait_for_window "История: Дело 12-345, прижизненная карта"
window_manager_caught_up
keep register-history.png
# The latest is selected; Up chooses the first, which opens for viewing.
keys Up
return_until titled_gone "История: Дело 12-345, прижизненная карта" || fail "the history did not close"
expect_caption "Дело 12-345, прижизненная карта, версия 1 (только просмотр) — $CAPTION"
keep register-version.png
echo "ok - version 1 opened for viewing"

# Enter in the register window's search field opens the latest version again, to work on.
activate "$REGISTER"
keys shift+Tab*7 Return
expect_caption "Дело 12-345, прижизненная карта — $CAPTION"
echo "ok - the latest version opened from the register window"

# Another PC at the same register saves the chart meanwhile.
"$QUARNELIS" >"$E2E_TMP/second.log" 2>&1 &
SECOND_PID=$!
second_shown() {
    local w
    for w in $(program_windows); do
        [ "$w" != "$WINDOW" ] && [ "$w" != "$REGISTER" ] && [[ "$(xdotool getwindowname "$w")" == *"$CAPTION" ]] &&
            { SECOND=$w; return 0; }
    done
    return 1
}
wait_until "$PATIENCE" second_shown || fail "the second program's window did not appear"
activate "$SECOND"
keys ctrl+k
second_register() {
    local w
    for w in $(program_windows); do
        [ "$w" != "$REGISTER" ] && [ "$(xdotool getwindowname "$w")" = "Картотека — ЗУБНАЯ ФОРМУЛА" ] &&
            is_active "$w" && return 0
    done
    return 1
}
wait_until "$PATIENCE" second_register || fail "the second program's register window did not open"
keys Return
second_caption_is() {
    [ "$(xdotool getwindowname "$SECOND")" = "$1" ]
}
wait_until "$PATIENCE" second_caption_is "Дело 12-345, прижизненная карта — $CAPTION" ||
    fail "the second program did not open the chart: '$(xdotool getwindowname "$SECOND")'"
activate "$SECOND"
keys F9
wait_until "$PATIENCE" second_caption_is "Дело 12-345, прижизненная карта* — $CAPTION" || fail "the second program took no mark"
keys ctrl+s
wait_until "$PATIENCE" second_caption_is "Дело 12-345, прижизненная карта — $CAPTION" || fail "the second program did not save"
keys alt+x
second_ended() {
    ! kill -0 "$SECOND_PID" 2>/dev/null
}
wait_until "$PATIENCE" second_ended || fail "the second program did not end"
echo "ok - another program saved version 3 meanwhile"

# The first program's change now meets the newer version: the question names who saved it.
activate "$WINDOW"
keys F8
expect_caption "Дело 12-345, прижизненная карта* — $CAPTION"
keys ctrl+s
wait_for_window "ЗУБНАЯ ФОРМУЛА"
QUESTION=$found
window_manager_caught_up
keep register-lost-update.png
keys Escape
wait_until "$PATIENCE" titled_gone "ЗУБНАЯ ФОРМУЛА" || fail "the question did not close"
expect_caption "Дело 12-345, прижизненная карта* — $CAPTION"
echo "ok - the lost update asked about ($QUESTION), and Отмена kept the change on the screen"

# What the register file holds: every version, and the details as they were typed.
in_register() {
    sqlite3 -separator '|' "$E2E_TMP/register.sqlite" "$1" || fail "the register file cannot be read"
}
expect_eq "versions in the register" "$(in_register "SELECT count(*) FROM chart_versions")" "4"
expect_eq "the ante-mortem chart's details" \
    "$(in_register "SELECT c.kind, c.case_number, v.appendix_number, v.conclusion_number, v.surname, v.given_name,
                           v.missing_on FROM charts c JOIN chart_versions v ON v.chart_id = c.id
                    WHERE c.case_number = '12-345' AND v.version = 3")" \
    "antemortem|12-345|3|17/2026|Ёлкина|Анна|2025-06-30"
