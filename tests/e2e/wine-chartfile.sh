#!/usr/bin/env bash
# The chart kept with the case by the Windows program under Wine: every command marks a
# tooth, "Сохранить карту как…" saves the chart through the Windows file dialog under a
# typed name, Alt+X ends the program; then the chart is opened from the command line (a
# Cyrillic file name): the caption names it, saving under a bare name puts the copy
# beside it, the caption marks a change and Ctrl+S saves it without a dialog, and
# "Новая карта" gives the window back as it starts; last, a chart is opened with Ctrl+O
# after "Да" to the question about an unsaved mark. Each time the age reads as saved
# (Russian decimal comma), and the chart saved again holds every cell as the first
# file did.
source "$(dirname "$0")/x11session.sh"
source "$(dirname "$0")/winesession.sh"
QUARNELIS=$1

start_wine

# Wine hands the keyboard back to the window it chooses: the main window is activated
# after every dialog.
# "Сохранить карту как…" with a name typed ($2, a bare name, or the Windows path of $1).
save_chart() {
    activate "$WINDOW"
    keys ctrl+shift+s
    through_dialog "Сохранить карту" "${2:-$(winepath -w "$1")}"
    activate "$WINDOW"
    wait_until "$PATIENCE" file_complete "$1.zfchart" || fail "the chart was not saved to $1.zfchart"
}

start_wine_program 0
start_caption=$(caption)
mark_whole_chart
expect_eq "age of the whole chart" "$(copied_text)" "53,32"
save_chart "$E2E_TMP/case"
keys alt+x
expect_exit_zero
expect_eq "the saved chart's cells" "$(chart_cells "$E2E_TMP/case.zfchart")" "$(whole_chart_cells)"
tr -d '\r' <"$E2E_TMP/case.zfchart" | grep -qx '    "age": "53,32",' || fail "the saved age is not 53,32"
echo "ok - saved through the Windows file dialog"

cp "$E2E_TMP/case.zfchart" "$E2E_TMP/дело 7.zfchart"
start_wine_program 53,32 "$(winepath -w "$E2E_TMP/дело 7.zfchart")"
echo "ok - age opened from the command line: 53,32"
expect_eq "caption of the opened chart" "$(caption)" "дело 7.zfchart — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"
# A bare name: the dialog starts in the open chart's folder, so the copy lands beside it.
save_chart "$E2E_TMP/again" again
same_chart "$E2E_TMP/case.zfchart" "$E2E_TMP/again.zfchart" "the chart opened from the command line differs"
wait_until "$PATIENCE" caption_is "again.zfchart — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ||
    fail "the caption after saving as again.zfchart is '$(caption)'"
echo "ok - opened from the command line, every cell as saved, saved beside it as again.zfchart"
ctrl_s_saves_the_open_chart again.zfchart wine-caption-unsaved.png
ctrl_n_starts_anew "$start_caption"
keys alt+x
expect_exit_zero

start_wine_program 0
keys F9
marked=$(age_shown)
[ "$marked" != 0 ] && [ "$marked" != 53,32 ] || fail "F9 gave the age '$marked'"
keys ctrl+o
wait_until "$PATIENCE" dialog_shown "ЗУБНАЯ ФОРМУЛА" || fail "no question before the unsaved mark is given up"
wait_until "$PATIENCE" is_active "$dialog" || fail "the question did not get the keyboard"
keys Tab Return                         # "Да"; "Нет" is the default
wait_until "$PATIENCE" dialog_gone || fail "the question did not close"
through_dialog "Открыть карту" "$(winepath -w "$E2E_TMP/case.zfchart")"
activate "$WINDOW"
# The file is read once the dialog has gone, so the age is read until the chart is there.
wait_until_taking_keys "53,32" || fail "the age opened with Ctrl+O reads '$(copied_text)', not 53,32"
echo "ok - age opened with Ctrl+O: 53,32"
save_chart "$E2E_TMP/third"
same_chart "$E2E_TMP/case.zfchart" "$E2E_TMP/third.zfchart" "the chart opened with Ctrl+O differs"
echo "ok - opened with Ctrl+O, every cell as saved"
# A change to the open chart file is not dropped unasked.
keys F9                                 # the first tooth's status: Кр
alt_x_asks_to_save third.zfchart
[ "$(chart_cells "$E2E_TMP/third.zfchart" | head -n1)" = "11 [Кр] [Пб] [К]" ] ||
    fail "Return to the question did not save the mark: $(chart_cells "$E2E_TMP/third.zfchart" | head -n1)"
