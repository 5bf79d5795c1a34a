#!/usr/bin/env bash
# Prints the page through a real CUPS queue with a PDF printer: starts cupsd when none
# runs (and stops it again), adds the queue, prints from the preview window by the
# printer path, and checks the PDF that the queue writes: one Letter page. The queue
# re-renders text as Type 3 fonts, so the text itself is checked on the program's own
# PDF export by the ctest tests.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/print.txt"

queue=QuarnelisPDF
test_binary="$BUILD_DIR/tests/ui/tst_printcommand"
[ -x "$test_binary" ] || { echo "print queue: FAILED, $test_binary is not built"; exit 1; }

started_cupsd=
cleanup() {
    as_root lpadmin -x "$queue" 2>/dev/null || true
    if [ -n "$started_cupsd" ]; then
        as_root kill "$started_cupsd" 2>/dev/null || true
        wait "$started_cupsd" 2>/dev/null || true
    fi
}
trap cleanup EXIT

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    if [ "$(id -u)" -eq 0 ]; then /usr/sbin/cupsd -f & else sudo /usr/sbin/cupsd -f & fi
    started_cupsd=$!
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.2
    done
fi
lpstat -r 2>/dev/null | grep -q "is running" || { echo "print queue: FAILED, cupsd did not start"; exit 1; }

as_root lpadmin -p "$queue" -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null

# cups-pdf writes into the job owner's PDF directory, or its spool for anonymous jobs.
out_dirs=("$HOME/PDF" /var/spool/cups-pdf)
marker=$(mktemp)
trap 'rm -f "$marker"; cleanup' EXIT

if ! QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 QUARNELIS_PRINT_QUEUE="$queue" \
    "$test_binary" printingToARealQueue printThatFailsLeavesThePreviewAsItWas >"$BUILD_DIR/print-queue.log" 2>&1; then
    cat "$BUILD_DIR/print-queue.log"
    echo "print queue: FAILED, printing from the preview window failed"
    exit 1
fi
if grep -q "^SKIP" "$BUILD_DIR/print-queue.log"; then
    cat "$BUILD_DIR/print-queue.log"
    echo "print queue: FAILED, the test did not print"
    exit 1
fi

pdf=
for _ in $(seq 100); do
    pdf=$(find "${out_dirs[@]}" -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1 || true)
    [ -n "$pdf" ] && [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && break
    sleep 0.3
done
if [ -z "$pdf" ]; then
    lpstat -W all -o 2>/dev/null | tail -n 5 || true
    echo "print queue: FAILED, the queue wrote no PDF"
    exit 1
fi

info=$(pdfinfo "$pdf")
pages=$(awk '/^Pages:/ {print $2}' <<<"$info")
size=$(awk -F: '/^Page size:/ {print $2}' <<<"$info" | xargs)
rm -f "$pdf"
if [ "$pages" = 1 ] && [[ "$size" == "612 x 792 pts"* ]]; then
    echo "print queue: passed (one Letter page through CUPS queue $queue)"
else
    echo "print queue: FAILED, the queue wrote $pages page(s) of $size"
    exit 1
fi
