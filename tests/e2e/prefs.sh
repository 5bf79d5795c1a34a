#!/usr/bin/env bash
# What the program keeps of a user's choices from one run to the next, the Linux program
# or the Windows one under Wine. The default printer is a CUPS queue writing PDF, whose
# paper is A4. First run: a chart is saved under a typed name, and the printer set-up is
# accepted with the printer's A4. The choices are then read back where they belong, the
# user's own: ~/.config/Velkor/Quarnelis.conf (the test's own XDG_CONFIG_HOME), under
# Wine HKEY_CURRENT_USER with `wine reg query`; never the administrator's key or file.
# Second run: before any set-up the page is saved on A4, not on Letter as on a first
# run; "Файл" → "Последние карты" → the chart opens; Shift+F1 shows the guide. With
# E2E_KEEP set, the screens are kept as prefs-*.png (wine-prefs-*.png under Wine).
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
[[ $QUARNELIS != *.exe ]] || source "$(dirname "$0")/winesession.sh"
source "$(dirname "$0")/registersteps.sh"

# Wine's prefix takes the printers CUPS has when it is made.
start_print_queue "QuarnelisPrefs-$$"
if on_wine; then
    start_wine
    trap 'wine_cleanup' EXIT
else
    start_x 1280x800x24
    trap 'stop_print_queue; e2e_cleanup' EXIT
    export XDG_CONFIG_DIRS=/nonexistent-quarnelis-test
fi

ended() {
    ! kill -0 "$1" 2>/dev/null
}
end_run() {
    activate "$WINDOW"
    keys alt+x
    wait_until "$PATIENCE" ended "$1" || fail "the program did not end on Alt+X"
}
# The page of the preview saved as PDF before anything is chosen in it; its paper as
# pdfinfo says it.
saved_paper() {
    save_preview_pdf "$WINDOW" "$1" "$2"
    pdfinfo "$1" 2>/dev/null | awk -F: '/^Page size:/ {print $2}' | xargs
}

# The first run: a mark, the chart saved, the printer set-up accepted as it opens.
start_copy WINDOW PROGRAM
keys F1
save_chart_as "$E2E_TMP/case"
age=$(copied_text focus_age_field)
[ -n "$age" ] || fail "the age field could not be read"
paper=$(saved_paper "$E2E_TMP/first.pdf" prefs-first-page.png)
[[ $paper == "612 x 792 pts"* ]] || fail "the page on a first run is $paper, not Letter (612 x 792 pts)"
open_preview
wait_until "$PATIENCE" is_active "$PREVIEW" || fail "the preview did not get the keyboard"
accept_printer_setup
activate "$PREVIEW"
keys Escape
wait_until "$PATIENCE" not_viewable "$PREVIEW" || fail "the preview did not close"
end_run "$PROGRAM"
echo "ok - first run: the chart saved, the printer set-up accepted on the printer's A4"

# Where the choices are: the user's own, and nothing of them with the administrator.
if on_wine; then
    kept=$(wine reg query 'HKCU\Software\Velkor\Quarnelis\Printer' /v Paper 2>/dev/null | tr -d '\r')
    [[ $kept == *Paper*REG_SZ*A4* ]] || fail "HKEY_CURRENT_USER holds no paper A4: $kept"
    recent=$(wine reg query 'HKCU\Software\Velkor\Quarnelis' /v RecentCharts 2>/dev/null | tr -d '\r')
    [[ $recent == *"$(winepath -w "$E2E_TMP/case.zfchart")"* ]] || fail "HKEY_CURRENT_USER lists no recent chart: $recent"
    ! wine reg query 'HKLM\Software\Velkor\Quarnelis' >/dev/null 2>&1 ||
        fail "the choices went to the administrator's key HKEY_LOCAL_MACHINE"
    echo "ok - kept under HKEY_CURRENT_USER\\Software\\Velkor\\Quarnelis:$(grep -o 'Paper.*' <<<"$kept")"
else
    conf=$XDG_CONFIG_HOME/Velkor/Quarnelis.conf
    grep -qx 'Paper=A4' "$conf" || fail "the user's $conf holds no paper A4: $(cat "$conf" 2>/dev/null)"
    grep -q "^RecentCharts=$E2E_TMP/case.zfchart\$" "$conf" || fail "the user's $conf lists no recent chart: $(cat "$conf")"
    [ ! -e /nonexistent-quarnelis-test ] || fail "something was written where the administrator's file is looked for"
    echo "ok - kept in $conf: Paper=A4 and the chart"
fi

# The second run: the page on the kept A4 before any set-up; the recent chart from the menu.
start_copy WINDOW PROGRAM
paper=$(saved_paper "$E2E_TMP/second.pdf" prefs-second-page.png)
[[ $paper == "595 x 842 pts"* ]] || fail "the page after a restart is $paper, not the kept A4 (595 x 842 pts)"
echo "ok - restarted: the page goes on the kept A4 before any set-up"

activate "$WINDOW"
menu=""
menu_open() {
    menu=$(other_window "$WINDOW")
}
submenu_open() {
    other_window "$WINDOW" "$menu" >/dev/null
}
# A click on "Файл" in the menu bar; its third item is "Последние карты", whose first
# entry is the chart saved last.
xdotool mousemove --window "$WINDOW" $((28 * ${WINE_DPI:-96} / 96)) $((10 * ${WINE_DPI:-96} / 96)) click 1
wait_until "$PATIENCE" menu_open || fail "the File menu did not open"
window_manager_caught_up
keys Down Down Down Right
wait_until "$PATIENCE" submenu_open || fail "the submenu of the recent charts did not open"
window_manager_caught_up
keep prefs-recent-charts.png
keys Return
expect_caption "case.zfchart — $CAPTION"
expect_eq "the age of the chart opened from the recent charts" "$(age_shown)" "$age"
echo "ok - Файл → Последние карты opened case.zfchart, its age $age"

# Shift+F1: the guide, in its own window; Esc closes it.
activate "$WINDOW"
keys shift+F1
wait_for_window "Справка программы «Зубная формула» — ЗУБНАЯ ФОРМУЛА"
window_manager_caught_up
keep prefs-help.png
keys Escape
wait_until "$PATIENCE" titled_gone "Справка программы «Зубная формула» — ЗУБНАЯ ФОРМУЛА" || fail "the guide did not close on Esc"
echo "ok - Shift+F1 showed the guide, Esc closed it"
end_run "$PROGRAM"
