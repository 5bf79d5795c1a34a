#!/usr/bin/env bash
# Printing on a machine with no printer at all: Ctrl+P in the preview tells so plainly
# and names the way out (saving as PDF), with no progress window left over it; the
# message goes with Return, the preview is as it was, and Alt+X ends the program.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

# CUPS pointed at a socket that is not there: no printer is installed, whatever this
# machine has.
export CUPS_SERVER="$E2E_TMP/no-cups.sock"

start_x 1280x800x24
start_program
keys F1 F11

open_preview

# The message: a window besides the main window and the preview.
MESSAGE=""
message_shown() {
    MESSAGE=$(other_window "$WINDOW" "$PREVIEW")
}
press_until "$PREVIEW" ctrl+p message_shown || fail "Ctrl+P in the preview showed no message"
wait_until "$PATIENCE" is_active "$MESSAGE" || fail "the message did not get the keyboard"
import -window root "${E2E_KEEP:-$E2E_TMP}/noprinter.png"

progress=$(xdotool search --onlyvisible --name '^Печать$' 2>/dev/null || true)
[ -z "$progress" ] || fail "a progress window stays open with the message"
echo "ok - the message shows alone"

text=$(copied_text)
[[ $text == *"не установлен ни один принтер"* ]] || fail "the message does not say there is no printer: $text"
[[ $text == *"PDF (Ctrl+S)"* ]] || fail "the message does not name saving as PDF: $text"
echo "ok - the message says there is no printer and how to save the page"

keys Return
message_gone() {
    ! window_shown "$MESSAGE"
}
wait_until "$PATIENCE" message_gone || fail "Return did not close the message"
window_shown "$PREVIEW" || fail "the preview closed with the message"
echo "ok - Return closes the message, the preview stays"

activate "$WINDOW"
keys "alt+$KEY_X"
expect_exit_zero
