#!/usr/bin/env bash
# The register as an expert uses it on one PC, on a register file the settings name (in
# the test's own folder), the Linux program or the Windows one under Wine: two charts
# filed from the case details dialog, a version saved and its page printed with the
# footer naming it; the chart found by typing in the register window and opened with
# Enter, its history, an old version opened for viewing and printed; then a second copy
# of the program (another expert at the same register) saves the chart meanwhile, and
# the first is asked what to do with its own change: "Отмена" keeps it on the screen,
# "Открыть новую версию" shows the other's. The pages are read back with pdftotext. With
# E2E_KEEP set, the screens are kept as register-*.png (wine-register-*.png under Wine).
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
[[ $QUARNELIS != *.exe ]] || source "$(dirname "$0")/winesession.sh"
source "$(dirname "$0")/registersteps.sh"

# The register beside the pages saved as PDF, so that the preview's save dialog lists
# its files while this copy of the program and the second one use it.
REGISTER_FILE=$E2E_TMP/register.sqlite
start_register_session
register_settings RegisterFile "$(native_path "$REGISTER_FILE")"
start_copy WINDOW APP_PID
# The caption as the program starts, the design's (spaces before the name and all).
START_CAPTION=$(caption)
# Nothing of the register is loaded before it is used: the Linux program loads its
# database code, and Qt's SQL library with it, on the first save into the register.
holds_register_code() {
    grep -q -e "quarnelis-register" -e "libQt6Sql" "/proc/$APP_PID/maps"
}
if [[ $QUARNELIS != *.exe ]]; then
    ! holds_register_code || fail "the program loaded the register's code as it started, before the register was used"
    echo "ok - nothing of the register is loaded as the program starts"
fi

menu_shown() {
    other_window "$WINDOW" >/dev/null
}
# The moment a version was saved (UTC in the register) as the program shows it, in the
# PC's time: "17.12.2026 12:30".
saved_moment() {
    date -d "$(in_register "SELECT v.saved_at FROM chart_versions v JOIN charts c ON c.id = v.chart_id
                            WHERE c.case_number = '$1' AND v.version = $2") UTC" '+%d.%m.%Y %H:%M'
}

# A post-mortem chart: marked, then "Сохранить в картотеку" asks for its case number.
activate "$WINDOW"
keys F1 Tab F11
file_chart "$WINDOW" 7/2026
wait_until "$PATIENCE" is_active "$WINDOW" || fail "the main window did not get the keyboard back"
if [[ $QUARNELIS != *.exe ]]; then
    holds_register_code || fail "the chart was filed, yet the program holds none of the register's code"
    echo "ok - the register's code was loaded when the register was first used"
fi

# An ante-mortem chart, of a missing person, with the numbers printed on the page.
activate "$WINDOW"
keys ctrl+n
keys F2 Tab F12 Tab F10
keys ctrl+shift+k
wait_for_window "Сведения о деле для картотеки"
# From the keyboard along the tab order (the letters of the labels are Cyrillic, which
# xdotool would send by changing the keyboard map): the case number first, once the
# dialog takes keys; the kind before it, and back to the number (Tab selects a field's
# text, which the number typed again replaces), then the numbers; past the date of the
# examination, closed to an ante-mortem chart, the person's fields.
type_over "12-345"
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
TITLE="Дело 12-345, прижизненная карта"
expect_caption "$TITLE — $CAPTION"
echo "ok - an ante-mortem chart filed with the missing person's name"

# A change marks the caption; Ctrl+S saves it as version 2.
activate "$WINDOW"
keys F3
expect_caption "$TITLE* — $CAPTION"
keep register-chart.png
keys ctrl+s
expect_caption "$TITLE — $CAPTION"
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
print_to_pdf "$WINDOW" "$E2E_TMP/version-2.pdf"
expect_eq "the footer of the page of version 2" "$PAGE_FOOTER" "Дело 12-345, версия 2, сохранена $(saved_moment 12-345 2)"
pdftotext -layout "$E2E_TMP/version-2.pdf" - | grep -q "Приложение № *3" || fail "the page lacks the appendix number"
pdftotext -layout "$E2E_TMP/version-2.pdf" - | grep -q "№ *17/2026" || fail "the page lacks the conclusion number"

# A new chart in the window; the register window finds the case by the missing person's
# name typed in lower case and with "е" for "ё", and Enter opens its latest version.
activate "$WINDOW"
keys ctrl+n
expect_caption "$START_CAPTION"
open_register_window "$WINDOW"
REGISTER=$found
find_and_open "$REGISTER" "елкина" "$WINDOW" "$TITLE"

# The history shows the two versions; the first opens for viewing only, and its page
# says which version it is.
activate "$REGISTER"
# "История…", from the search field along the tab order.
keys Tab*7 space
wait_for_window "История: $TITLE"
window_manager_caught_up
keep register-history.png
# The latest is selected; Up chooses the first, which opens for viewing.
keys Up
return_until titled_gone "История: $TITLE" || fail "the history did not close"
expect_caption "$TITLE, версия 1 (только просмотр) — $CAPTION"
keep register-version.png
echo "ok - version 1 opened for viewing"
print_to_pdf "$WINDOW" "$E2E_TMP/version-1.pdf" "$REGISTER"
expect_eq "the footer of the page of version 1" "$PAGE_FOOTER" "Дело 12-345, версия 1, сохранена $(saved_moment 12-345 1)"
pdftotext -layout "$E2E_TMP/version-1.pdf" - | grep -q "Приложение № *3" || fail "the old version's page lacks the appendix number"

# Enter in the register window's search field opens the latest version again, to work on.
activate "$REGISTER"
keys shift+Tab*7 Return
expect_caption "$TITLE — $CAPTION"
echo "ok - the latest version opened from the register window"

# Another PC at the same register saves the chart meanwhile.
start_copy SECOND SECOND_PID
REGISTERS=("$REGISTER")
open_register_window "$SECOND"
find_and_open "$found" "12-345" "$SECOND" "$TITLE"
activate "$SECOND"
keys F9
expect_caption "$SECOND" "$TITLE* — $CAPTION"
keys ctrl+s
expect_caption "$SECOND" "$TITLE — $CAPTION"
keys alt+x
second_ended() {
    ! kill -0 "$SECOND_PID" 2>/dev/null
}
wait_until "$PATIENCE" second_ended || fail "the second program did not end"
echo "ok - another program saved version 3 meanwhile"

# The first program's change now meets the newer version: the question names who saved
# it and when.
activate "$WINDOW"
keys F8
expect_caption "$TITLE* — $CAPTION"
keys ctrl+s
read_message
keep register-lost-update.png
saver=$(in_register "SELECT saved_by FROM chart_versions WHERE version = 3")
on_wine || expect_eq "who saved version 3, on one PC the PC's user" "$saver" "$(id -un)"
moment=$(saved_moment 12-345 3)
message_says "Карта «$TITLE» не сохранена: пока она была открыта здесь (версия 2), пользователь «$saver» сохранил ${moment% *} в ${moment#* } её версию 3."
keys Escape
wait_until "$PATIENCE" not_viewable "$found" || fail "the question did not close"
expect_caption "$TITLE* — $CAPTION"
echo "ok - the lost update asked about, naming $saver and $moment, and Отмена kept the change on the screen"

# Asked again, "Открыть новую версию" (the default) shows the other's version 3, without
# the change made here; nothing more is saved.
activate "$WINDOW"
keys ctrl+s
read_message
keys Return
wait_until "$PATIENCE" not_viewable "$found" || fail "the question did not close"
expect_caption "$TITLE — $CAPTION"
print_to_pdf "$WINDOW" "$E2E_TMP/version-3.pdf" "$REGISTER"
expect_eq "the footer of the page after Открыть новую версию" "$PAGE_FOOTER" "Дело 12-345, версия 3, сохранена $moment"
echo "ok - Открыть новую версию showed version 3, no change on it"

# What the register file holds: every version, and the details as they were typed.
expect_eq "versions in the register" "$(in_register "SELECT count(*) FROM chart_versions")" "4"
expect_eq "the ante-mortem chart's details" \
    "$(in_register "SELECT c.kind, c.case_number, v.appendix_number, v.conclusion_number, v.surname, v.given_name,
                           v.missing_on FROM charts c JOIN chart_versions v ON v.chart_id = c.id
                    WHERE c.case_number = '12-345' AND v.version = 3")" \
    "antemortem|12-345|3|17/2026|Ёлкина|Анна|2025-06-30"
activate "$WINDOW"
keys alt+x
expect_exit_zero
