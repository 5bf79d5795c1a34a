#!/usr/bin/env bash
# A run that dies loses no typed marks: a chart file opened from the command line is
# marked and its age typed, and the program is killed hard (kill -9; under Wine the
# Windows process terminated with `taskkill /f`) once its copy is kept. The next start asks
# "Восстановить карту…?" over the window; Return ("Да", the default) gives back the marks
# and the typed age, the caption naming the file with its mark of changes, and the file
# itself unchanged. Alt+X then asks to save, Return saves, the program ends with 0 and
# leaves no copy, and a start after that asks nothing. The Linux program (kill -9) or,
# given a .exe, the Windows one under Wine, where a log-off then keeps an age typed, and
# "Нет" at the next start removes it.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
if on_wine; then
    source "$(dirname "$0")/winesession.sh"
    start_wine
    # The user's local data folder in the test's own prefix.
    DATA_ROOT="$WINEPREFIX/drive_c/users"
else
    start_x 1280x800x24
    DATA_ROOT="$XDG_DATA_HOME"
fi
FIXTURE="$(dirname "$0")/../chart/data/v1-chart.zfchart"
cp "$FIXTURE" "$E2E_TMP/delo.zfchart"
CHART_ARG="$E2E_TMP/delo.zfchart"
! on_wine || CHART_ARG=$(winepath -w "$E2E_TMP/delo.zfchart")
TYPED_AGE="45-50 typed"
SHOTS=${E2E_KEEP:-}

# The copies the program keeps aside, one path a line.
recovery_files() {
    find "$DATA_ROOT" -path '*quarnelis/recovery/*' -name '*.zfrecovery' 2>/dev/null || true
}
# A copy that holds the typed age: the mark and the age are both in it.
typed_chart_kept() {
    local file
    file=$(recovery_files)
    [ -n "$file" ] && grep -q "\"age\":\"$TYPED_AGE\"" $file
}
no_copy_left() {
    [ -z "$(recovery_files)" ]
}

# Starts the program without waiting for the keyboard (a question may be over it).
launch() {
    if on_wine; then
        wine "$QUARNELIS" "$@" >"$E2E_TMP/program.log" 2>&1 &
        APP_PID=$!
        wait_until "$PATIENCE" main_window_shown || fail "the main window did not appear"
    else
        "$QUARNELIS" "$@" >"$E2E_TMP/program.log" 2>&1 &
        APP_PID=$!
        WINDOW=$(timeout "$PATIENCE" xdotool search --sync --onlyvisible --name "ОБЛАДАТЕЛЯ ЧЕРЕПА" | head -n1) \
            || fail "the main window did not appear"
    fi
}

# The chart opened from the command line, marked on its first tooth (F9 Кр, F11 Пб; its
# caries stays) and its age typed over the estimate.
launch "$CHART_ARG"
activate "$WINDOW"
wait_until "$PATIENCE" age_field_reads 'около 53,32 "на глаз"' || fail "the age at start reads '$(copied_text)'"
keys Tab                                # the first tooth
keys F9 F11
focus_age_field
keys ctrl+a
xdotool type --delay 20 "$TYPED_AGE"
wait_until "$PATIENCE" age_field_reads "$TYPED_AGE" || fail "the typed age reads '$(copied_text)'"
wait_until "$PATIENCE" caption_is "delo.zfchart* — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ||
    fail "the caption with the changes is '$(caption)'"
wait_until "$PATIENCE" typed_chart_kept || fail "no copy with the typed age in $DATA_ROOT: $(recovery_files)"
kept=$(recovery_files)
echo "ok - kept aside in ${kept#"$DATA_ROOT"/} ($(wc -c <"$kept") bytes)"
if ! on_wine; then
    perms=$(stat -c %a "$kept")
    expect_eq "the copy's permissions" "$perms" "600"
    expect_eq "its folder's permissions" "$(stat -c %a "$(dirname "$kept")")" "700"
fi

# Killed hard, as a crash or a power cut ends it.
if on_wine; then
    wine taskkill /f /im quarnelis.exe </dev/null >>"$E2E_TMP/program.log" 2>&1 || fail "taskkill failed"
else
    kill -9 "$APP_PID"
fi
wait_until "$PATIENCE" program_ended || fail "the program outlived its killing"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
[ -n "$(recovery_files)" ] || fail "the copy went with the killed program"
cmp -s "$FIXTURE" "$E2E_TMP/delo.zfchart" || fail "the chart file changed before it was saved"
echo "ok - killed ($(on_wine && echo 'taskkill /f' || echo 'kill -9')); the copy is left"

# The next start asks, naming the time of the last change and the file.
launch
wait_until "$PATIENCE" dialog_shown "ЗУБНАЯ ФОРМУЛА" || fail "the start asked nothing"
activate "$dialog"
[ -z "$SHOTS" ] || import -window root "$SHOTS/$(on_wine && echo wine-)recovery-question.png"
question=$(copied_text)
[[ $question == *"Восстановить карту"* ]] || fail "the question reads '$question'"
[[ $question == *"delo.zfchart"* ]] || fail "the question names no file: '$question'"
[[ $question =~ [0-9][0-9]\.[0-9][0-9]\.20[0-9][0-9]\ в\ [0-9][0-9]:[0-9][0-9] ]] ||
    fail "the question names no time: '$question'"
echo "ok - the start asks: $(echo "$question" | grep -m1 'Восстановить')"
keys Return                             # "Да", the default
wait_until "$PATIENCE" dialog_gone "ЗУБНАЯ ФОРМУЛА" || fail "the question did not close"
activate "$WINDOW"
wait_until "$PATIENCE" caption_is "delo.zfchart* — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ||
    fail "the caption after restoring is '$(caption)'"
wait_until "$PATIENCE" age_field_reads "$TYPED_AGE" || fail "the restored age reads '$(copied_text)'"
[ -z "$SHOTS" ] || import -window root "$SHOTS/$(on_wine && echo wine-)recovery-restored.png"
cmp -s "$FIXTURE" "$E2E_TMP/delo.zfchart" || fail "restoring wrote over the chart file"
echo "ok - restored: the typed age, the caption marked, the file unchanged"

# Alt+X asks to save; Return saves the marks and the age, and ends normally.
save_question delo.zfchart
keys Return
expect_exit_zero
expect_eq "the first tooth saved" "$(chart_cells "$E2E_TMP/delo.zfchart" | head -n1)" "11 [Кр] [Пб] [К]"
grep -q "\"age\": \"$TYPED_AGE\"" "$E2E_TMP/delo.zfchart" || fail "the saved age: $(grep '"age"' "$E2E_TMP/delo.zfchart")"
no_copy_left || fail "a normal end left a copy: $(recovery_files)"
echo "ok - Alt+X saved the restored marks and age, and left no copy"

# A start after a normal end asks nothing: the window takes the keys at once.
launch
activate "$WINDOW"
wait_until "$PATIENCE" age_field_reads 0 || fail "the age at start reads '$(copied_text)'"
window_manager_caught_up
dialog_shown "ЗУБНАЯ ФОРМУЛА" && fail "the start after a normal end asked something"
echo "ok - after a normal end the start asks nothing"
if ! on_wine; then
    keys "alt+$KEY_X"
    expect_exit_zero
    exit 0
fi

# Windows' log-off (wineboot --end-session sends the session's end to every program of
# the prefix, and then ends them): an age typed and not saved is kept; the next start
# asks, and "Нет" (Esc) removes the copy and leaves the window as it starts.
focus_age_field
keys ctrl+a
xdotool type --delay 20 "logoff"
wait_until "$PATIENCE" age_field_reads logoff || fail "the typed age reads '$(copied_text)'"
wine wineboot --end-session </dev/null >>"$E2E_TMP/program.log" 2>&1 || fail "wineboot --end-session failed"
wait_until "$PATIENCE" program_ended || fail "the program outlived the session's end"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
grep -q '"age":"logoff"' $(recovery_files) /dev/null || fail "the log-off left no copy with the typed age: $(recovery_files)"
echo "ok - the log-off kept the copy"
launch
wait_until "$PATIENCE" dialog_shown "ЗУБНАЯ ФОРМУЛА" || fail "the start after the log-off asked nothing"
activate "$dialog"
keys Escape                             # "Нет"
wait_until "$PATIENCE" dialog_gone "ЗУБНАЯ ФОРМУЛА" || fail "the question did not close"
activate "$WINDOW"
wait_until "$PATIENCE" age_field_reads 0 || fail "after \"Нет\" the age reads '$(copied_text)'"
no_copy_left || fail "\"Нет\" left the copy: $(recovery_files)"
keys "alt+$KEY_X"
expect_exit_zero
echo "ok - \"Нет\" removed the copy and left the window as it starts"
