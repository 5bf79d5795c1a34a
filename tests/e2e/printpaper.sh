#!/usr/bin/env bash
# The paper the printer has, as an expert meets it: the default printer is a CUPS queue
# writing PDF whose paper is A4, as most printers' here. Ctrl+P in the preview prints the
# form on Letter, its own paper, until the printer set-up is accepted; the set-up shows
# the printer's A4, and once it is accepted the preview shows the page on A4, Ctrl+P
# prints it there and Ctrl+S saves it so, every word and all the ink inside the 10 mm
# margins. Needs CUPS with cups-pdf: the print-queue stage runs it.
# E2E_KEEP=<dir> keeps the printed pages as PNG and the printer set-up's picture.
source "$(dirname "$0")/x11session.sh"
source "$(dirname "$0")/printedpage.sh"
QUARNELIS=$1

session_print_queue "QuarnelisPaper-$$"
trap 'status=$?; stop_print_queue; e2e_cleanup "$status"' EXIT
start_x 1280x800x24
start_program
open_preview
wait_until "$PATIENCE" is_active "$PREVIEW" || fail "the preview did not get the keyboard"

# Saved as PDF through the preview's dialog: one page of the given size with the form
# inside the margins. The first save also shows that the page is prepared.
save_and_check() {
    local expected=$1 name=$2 problem
    save_page_as "$E2E_TMP/$name.pdf"
    wait_until "$PATIENCE" file_complete "$E2E_TMP/$name.pdf" || fail "the page was not saved"
    problem=$(printed_page_problem "$E2E_TMP/$name.pdf" "$expected" "$E2E_TMP/$name")
    [ -z "$problem" ] || fail "the page saved as $name: $problem"
    echo "ok - saved as PDF ($name): one page of $expected, the form inside the margins"
}

# Ctrl+P, once, in the preview; what the queue writes is checked as above.
printed=""
printed_file() {
    printed=$(find "$HOME/PDF" /var/spool/cups-pdf -name '*.pdf' -newer "$E2E_TMP/before-print" 2>/dev/null | head -n 1)
    [ -n "$printed" ] && [ -z "$(lpstat -o "$PRINT_QUEUE" 2>/dev/null)" ] && file_complete "$printed"
}
print_and_check() {
    local expected=$1 name=$2 problem
    touch "$E2E_TMP/before-print"
    activate "$PREVIEW"
    keys ctrl+p
    wait_until "$PATIENCE" printed_file || fail "nothing was printed to $PRINT_QUEUE"
    problem=$(printed_page_problem "$printed" "$expected" "$E2E_TMP/$name")
    rm -f "$printed"
    [ -z "$problem" ] || fail "the page printed as $name: $problem"
    if [ -n "${E2E_KEEP:-}" ]; then cp "$E2E_TMP/$name.png" "$E2E_KEEP/"; fi
    echo "ok - printed ($name): one page of $expected, the form inside the margins"
}

save_and_check "612 x 792 pts" saved-before-set-up
print_and_check "612 x 792 pts" printed-before-set-up

# The printer set-up, accepted as it opens.
accept_printer_setup
echo "ok - the printer set-up accepted as it opened"

print_and_check "595 x 842 pts" printed-after-set-up
save_and_check "595 x 842 pts" saved-after-set-up

activate "$WINDOW"
keys alt+x
expect_exit_zero
