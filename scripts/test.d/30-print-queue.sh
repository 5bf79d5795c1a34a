#!/usr/bin/env bash
# Prints the page through a real CUPS queue with a PDF printer: adds a queue (starting
# cupsd when none runs), prints from the preview window by the
# printer path, and checks the PDF that the queue writes. The queue's own paper is A4,
# as most printers' here: with no paper chosen in the printer set-up the page still
# goes out on Letter, with A4 or Letter chosen on that paper. Each print is one page of
# that paper with every word of the form, and everything drawn, inside the 10 mm margins.
# The PNG of each printed page is kept in the build folder (print-queue-<paper>.png).
# Then the program itself prints on that queue through its real printer set-up
# (tests/e2e/printpaper.sh).
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/print.txt" "$ROOT/scripts/deps/test.txt"

# cupsd may be slow to start and a job slow to come out on a busy machine: both are
# waited for as the end-to-end tests wait. cupsd is shared with any other run
# (printqueue.sh); the queue is this run's own.
source "$ROOT/tests/e2e/waiting.sh"
source "$ROOT/tests/e2e/printqueue.sh"
test_binary="$BUILD_DIR/tests/ui/tst_printcommand"
[ -x "$test_binary" ] || { echo "print queue: FAILED, $test_binary is not built"; exit 1; }

trap stop_print_queue EXIT
start_print_queue "QuarnelisPDF-$$" || { echo "print queue: FAILED, the queue could not be had (the reason is above)"; exit 1; }
queue=$PRINT_QUEUE

# cups-pdf writes into the job owner's PDF directory, or its spool for anonymous jobs.
out_dirs=("$HOME/PDF" /var/spool/cups-pdf)
marker=$(mktemp)
trap 'rm -f "$marker"; stop_print_queue' EXIT

source "$ROOT/tests/e2e/printedpage.sh"

# Prints with the paper named ("" for none chosen) and checks the queue's PDF.
print_and_check() {
    local paper=$1 expected=$2 label=${1:-none}
    local log="$BUILD_DIR/print-queue-$label.log" png="$BUILD_DIR/print-queue-$label"
    touch "$marker"
    if ! QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 QUARNELIS_PRINT_QUEUE="$queue" QUARNELIS_PRINT_PAPER="$paper" \
        "$test_binary" printingToARealQueue printThatFailsLeavesThePreviewAsItWas >"$log" 2>&1; then
        cat "$log"
        echo "print queue ($label): FAILED, printing from the preview window failed"
        return 1
    fi
    if grep -q "^SKIP" "$log"; then
        cat "$log"
        echo "print queue ($label): FAILED, the test did not print"
        return 1
    fi

    local pdf=
    # The job's PDF, once the queue has finished with it.
    job_printed() {
        pdf=$(find "${out_dirs[@]}" -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1 || true)
        [ -n "$pdf" ] && [ -z "$(lpstat -o "$queue" 2>/dev/null)" ]
    }
    wait_until "$PATIENCE" job_printed || true
    if [ -z "$pdf" ]; then
        lpstat -W all -o 2>/dev/null | tail -n 5 || true
        echo "print queue ($label): FAILED, the queue wrote no PDF"
        return 1
    fi
    local problem
    problem=$(printed_page_problem "$pdf" "$expected" "$png")
    rm -f "$pdf"
    if [ -n "$problem" ]; then
        echo "print queue ($label): FAILED, $problem"
        return 1
    fi
    echo "print queue ($label): passed (one page of $expected through CUPS queue $queue, every word and the ink inside the margins, $png.png)"
}

failed=0
print_and_check "" "612 x 792 pts" || failed=1
print_and_check A4 "595 x 842 pts" || failed=1
print_and_check Letter "612 x 792 pts" || failed=1

# The program itself, as an expert prints: Letter until the printer set-up is accepted,
# then the printer's A4.
session_log="$BUILD_DIR/print-paper-session.log"
mkdir -p "$BUILD_DIR/print-paper"
if LC_ALL=C.UTF-8 XDG_CONFIG_DIRS=/nonexistent-quarnelis-test E2E_KEEP="$BUILD_DIR/print-paper" \
    bash "$ROOT/tests/e2e/printpaper.sh" "$BUILD_DIR/src/quarnelis" >"$session_log" 2>&1; then
    echo "print queue (the program's printer set-up): passed (pages in $BUILD_DIR/print-paper)"
else
    cat "$session_log"
    echo "print queue (the program's printer set-up): FAILED"
    failed=1
fi
exit $failed
