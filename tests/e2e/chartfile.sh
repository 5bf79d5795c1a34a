#!/usr/bin/env bash
# The chart kept with the case, as an expert keeps it: every command marks a tooth, the
# chart is saved under a typed name and the program ended with Alt+X; then the chart is
# opened from the command line, where the caption names it and marks its changes, Ctrl+S
# saves it without a dialog and "Сохранить карту как…" starts in its folder; "Новая
# карта" gives the window back as it starts; and, after a question about an unsaved
# mark, a chart is opened with Ctrl+O. Each time the age reads as saved, and the chart
# saved again holds every cell as the first file did.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

start_x 1280x800x24

# Presses the command's key in the main window, waits for the dialog with this title,
# types the name and waits until the dialog has gone.
through_dialog() {
    local key=$1 title=$2 name=$3
    activate "$WINDOW"
    keys "$key"
    wait_until "$PATIENCE" dialog_shown "$title" || fail "no dialog \"$title\""
    wait_until "$PATIENCE" is_active "$dialog" || fail "the dialog \"$title\" did not get the keyboard"
    type_name "$name"
    return_until dialog_gone "$title" || fail "the dialog \"$title\" did not close"
}
# "Сохранить карту как…", a name typed, and the file it was saved to ($2, or the name
# with the chart's extension).
save_chart() {
    through_dialog ctrl+shift+s "Сохранить карту" "$1"
    wait_until "$PATIENCE" file_complete "${2:-$1.zfchart}" || fail "the chart was not saved to ${2:-$1.zfchart}"
}
# Marked, saved under a typed name, ended with Alt+X.
start_program
start_caption=$(caption)
[ "$(echo "$start_caption" | xargs)" = "ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ] || fail "the caption at start is '$start_caption'"
mark_whole_chart
caption_is "$start_caption" || fail "marks with no chart file changed the caption to '$(caption)'"
expect_eq "age of the whole chart" "$(copied_text)" "53.32"
save_chart "$E2E_TMP/case"
keys alt+x
expect_exit_zero

expect_eq "the saved chart's cells" "$(chart_cells "$E2E_TMP/case.zfchart")" "$(whole_chart_cells)"
grep -qx '    "age": "53.32",' "$E2E_TMP/case.zfchart" || fail "the saved age is not 53.32: $(grep '"age"' "$E2E_TMP/case.zfchart")"
echo "ok - saved: $(wc -c <"$E2E_TMP/case.zfchart") bytes"

# Opened from the command line: the age as saved, the caption naming the chart; saved
# under a name typed without a folder, the same chart lands beside it, as the dialog
# starts in the open chart's folder.
start_program "$E2E_TMP/case.zfchart"
expect_eq "age opened from the command line" "$(age_shown)" "53.32"
expect_eq "caption of the opened chart" "$(caption)" "case.zfchart — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"
save_chart again "$E2E_TMP/again.zfchart"
same_chart "$E2E_TMP/case.zfchart" "$E2E_TMP/again.zfchart" "the chart opened from the command line differs"
wait_until "$PATIENCE" caption_is "again.zfchart — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ||
    fail "the caption after saving as again.zfchart is '$(caption)'"
echo "ok - opened from the command line, every cell as saved, saved beside it as again.zfchart"

# A mark is shown in the caption; Ctrl+S saves it to the open chart without a dialog.
ctrl_s_saves_the_open_chart again.zfchart caption-unsaved.png
ctrl_n_starts_anew "$start_caption"
keys alt+x
expect_exit_zero

# Opened with Ctrl+O over an unsaved mark: "Нет" keeps it, "Да" opens the file.
start_program
keys F9
marked=$(age_shown)                     # the focus stays in the age field
[ "$marked" != 0 ] && [ "$marked" != 53.32 ] || fail "F9 gave the age $marked"
question() {
    activate "$WINDOW"
    keys ctrl+o
    wait_until "$PATIENCE" dialog_shown "ЗУБНАЯ ФОРМУЛА" || fail "no question before the unsaved mark is given up"
    wait_until "$PATIENCE" is_active "$dialog" || fail "the question did not get the keyboard"
}
question
keys Return                             # "Нет" is the default
wait_until "$PATIENCE" dialog_gone "ЗУБНАЯ ФОРМУЛА" || fail "the question did not close"
wait_until "$PATIENCE" is_active "$WINDOW" || fail "the main window did not get the keyboard back"
# A file dialog is looked for only once it would be there: the program has answered the
# copy of the age, pressed after "Нет", so it has handled "Нет" and asked for any window
# that follows; openbox, having caught up, has shown such a window.
after_no=$(copied_text)
window_manager_caught_up
dialog_shown "Открыть карту" && fail "\"Нет\" went on to the file dialog"
expect_eq "age after \"Нет\"" "$after_no" "$marked"
question
keys Tab Return                         # "Да"
wait_until "$PATIENCE" dialog_gone "ЗУБНАЯ ФОРМУЛА" || fail "the question did not close"
wait_until "$PATIENCE" dialog_shown "Открыть карту" || fail "no open dialog after \"Да\""
wait_until "$PATIENCE" is_active "$dialog" || fail "the open dialog did not get the keyboard"
type_name "$E2E_TMP/case.zfchart"
return_until dialog_gone "Открыть карту" || fail "the open dialog did not close"
wait_until "$PATIENCE" is_active "$WINDOW" || fail "the main window did not get the keyboard back"
# The file is read once the dialog has gone, so the age is read until the chart is there.
wait_until "$PATIENCE" age_field_reads "53.32" || fail "the age opened with Ctrl+O reads '$(copied_text)', not 53.32"
echo "ok - age opened with Ctrl+O: 53.32"
save_chart "$E2E_TMP/third"
same_chart "$E2E_TMP/case.zfchart" "$E2E_TMP/third.zfchart" "the chart opened with Ctrl+O differs"
echo "ok - opened with Ctrl+O, every cell as saved"
# A change to the open chart file is not dropped unasked.
keys F9                                 # the first tooth's status: Кр
alt_x_asks_to_save third.zfchart
[ "$(chart_cells "$E2E_TMP/third.zfchart" | head -n1)" = "11 [Кр] [Пб] [К]" ] ||
    fail "Return to the question did not save the mark: $(chart_cells "$E2E_TMP/third.zfchart" | head -n1)"
