#!/usr/bin/env bash
# An age typed by hand and given back by Ctrl+Z, through the real program, the Linux one
# or the Windows one under Wine: tooth 46 selected, an age typed into the age field, F7
# pressed there (the estimate replaces the typed age), Ctrl+Z pressed there too: the age
# field reads the typed age again, and Ctrl+Y brings the estimate back. Then the chart is
# saved under a typed name. With E2E_KEEP set, the screens are kept as undo-*.png
# (wine-undo-*.png under Wine): the status bar saying the typed age was replaced, and
# what was undone; the selected tooth's ring with the focus in the expert box; the status
# bar after the save.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
[[ $QUARNELIS != *.exe ]] || source "$(dirname "$0")/winesession.sh"

keep() {
    [ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/$(on_wine && echo wine-)$1"
}

if on_wine; then
    start_wine
    start_wine_program 0
    ESTIMATE=38,82
else
    start_x 1280x800x24
    start_program
    ESTIMATE=38.82
fi

# Tooth 46 is the fourteenth in the tab order; F7 on it alone gives the design's 38.82.
keys "Tab*13"
typed_over() {
    focus_age_field
    keys "ctrl+$KEY_A"
    xdotool type --delay 20 "40-45"
}
expect_eq "the age typed by hand" "$(copied_text typed_over)" "40-45"
keys F7
wait_until "$PATIENCE" age_field_reads "$ESTIMATE" || fail "F7 in the age field gave the age '$(copied_text)'"
echo "ok - F7 with the focus in the age field replaced the typed age by the estimate $ESTIMATE"
keep undo-age-replaced.png

# The focus is still in the age field, where Ctrl+Z is the window's undo.
keys ctrl+z
wait_until "$PATIENCE" age_field_reads "40-45" || fail "Ctrl+Z in the age field gave the age '$(copied_text)'"
echo "ok - Ctrl+Z in the age field gave back the age typed by hand"
keep undo-typed-age.png
keys ctrl+y
wait_until "$PATIENCE" age_field_reads "$ESTIMATE" || fail "Ctrl+Y gave the age '$(copied_text)'"
echo "ok - Ctrl+Y brought the estimate back"

# The focus in the expert box (its key, Alt+E): tooth 46 keeps its ring.
focus_expert_box
window_manager_caught_up
keep undo-ring-expert-box.png

# Saved: the status bar names the file.
save_chart_as "$E2E_TMP/undo"
wait_until "$PATIENCE" caption_is "undo.zfchart — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ||
    fail "the caption after saving is '$(caption)'"
window_manager_caught_up
keep undo-saved.png
tr -d '\r' <"$E2E_TMP/undo.zfchart" | grep -qx "    \"age\": \"$ESTIMATE\"," || fail "the saved age is not $ESTIMATE"
[ "$(chart_cells "$E2E_TMP/undo.zfchart" | grep '^46 ')" = "46 [Ф] [] []" ] ||
    fail "the saved tooth 46 is '$(chart_cells "$E2E_TMP/undo.zfchart" | grep '^46 ')'"
echo "ok - saved with the estimate $ESTIMATE and tooth 46's mark"
keys alt+x
expect_exit_zero
