#!/usr/bin/env bash
# The chart kept with the case, as an expert keeps it: every command marks a tooth, the
# chart is saved with Ctrl+S under a typed name and the program ended with Alt+X; then
# the chart is opened from the command line and, after a question about an unsaved
# mark, with Ctrl+O. Each time the age reads as saved, and the chart saved again holds
# every cell as the first file did.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

start_x 1280x800x24

# Presses the command's key in the main window, waits for the dialog with this title,
# types the name and waits until the dialog has gone.
through_dialog() {
    local key=$1 title=$2 name=$3
    activate "$WINDOW"
    keys "$key"
    wait_until 30 dialog_shown "$title" || fail "no dialog \"$title\""
    wait_until 10 is_active "$dialog" || fail "the dialog \"$title\" did not get the keyboard"
    keys ctrl+a
    xdotool type --delay 5 "$name"
    return_until dialog_gone "$title" || fail "the dialog \"$title\" did not close"
}
save_chart() {
    through_dialog ctrl+s "Сохранить карту" "$1"
    wait_until 30 file_complete "$1.zfchart" || fail "the chart was not saved to $1.zfchart"
}
# Marked, saved under a typed name, ended with Alt+X.
start_program
mark_whole_chart
expect_eq "age of the whole chart" "$(copied_text)" "53.32"
save_chart "$E2E_TMP/case"
keys alt+x
expect_exit_zero

expect_eq "the saved chart's cells" "$(chart_cells "$E2E_TMP/case.zfchart")" "$(whole_chart_cells)"
grep -qx '    "age": "53.32",' "$E2E_TMP/case.zfchart" || fail "the saved age is not 53.32: $(grep '"age"' "$E2E_TMP/case.zfchart")"
echo "ok - saved: $(wc -c <"$E2E_TMP/case.zfchart") bytes"

# Opened from the command line: the age as saved, and saved again, the same chart.
start_program "$E2E_TMP/case.zfchart"
expect_eq "age opened from the command line" "$(age_shown)" "53.32"
save_chart "$E2E_TMP/again"
same_chart "$E2E_TMP/case.zfchart" "$E2E_TMP/again.zfchart" "the chart opened from the command line differs"
echo "ok - opened from the command line, every cell as saved"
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
    wait_until 30 dialog_shown "ЗУБНАЯ ФОРМУЛА" || fail "no question before the unsaved mark is given up"
    wait_until 10 is_active "$dialog" || fail "the question did not get the keyboard"
}
question
keys Return                             # "Нет" is the default
wait_until 30 dialog_gone "ЗУБНАЯ ФОРМУЛА" || fail "the question did not close"
wait_until 10 is_active "$WINDOW" || fail "the main window did not get the keyboard back"
# A file dialog is looked for only once it would be there: the program has answered the
# copy of the age, pressed after "Нет", so it has handled "Нет" and asked for any window
# that follows; openbox, having caught up, has shown such a window.
after_no=$(copied_text)
window_manager_caught_up
dialog_shown "Открыть карту" && fail "\"Нет\" went on to the file dialog"
expect_eq "age after \"Нет\"" "$after_no" "$marked"
question
keys Tab Return                         # "Да"
wait_until 30 dialog_gone "ЗУБНАЯ ФОРМУЛА" || fail "the question did not close"
wait_until 30 dialog_shown "Открыть карту" || fail "no open dialog after \"Да\""
wait_until 10 is_active "$dialog" || fail "the open dialog did not get the keyboard"
keys ctrl+a
xdotool type --delay 5 "$E2E_TMP/case.zfchart"
return_until dialog_gone "Открыть карту" || fail "the open dialog did not close"
wait_until 10 is_active "$WINDOW" || fail "the main window did not get the keyboard back"
# The file is read once the dialog has gone, so the age is read until the chart is there.
wait_until 30 age_field_reads "53.32" || fail "the age opened with Ctrl+O reads '$(copied_text)', not 53.32"
echo "ok - age opened with Ctrl+O: 53.32"
save_chart "$E2E_TMP/third"
same_chart "$E2E_TMP/case.zfchart" "$E2E_TMP/third.zfchart" "the chart opened with Ctrl+O differs"
echo "ok - opened with Ctrl+O, every cell as saved"
keys alt+x
expect_exit_zero
