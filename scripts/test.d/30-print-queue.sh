#!/usr/bin/env bash
# Prints the page through a real CUPS queue with a PDF printer: starts cupsd when none
# runs (and stops it again), adds the queue, prints from the preview window by the
# printer path, and checks the PDF that the queue writes. The queue's own paper is A4,
# as most printers' here: with no paper chosen in the printer set-up the page still
# goes out on Letter, with A4 or Letter chosen on that paper. Each print is one page of
# that paper with every word of the form, and everything drawn, inside the 10 mm margins.
# The PNG of each printed page is kept in the build folder (print-queue-<paper>.png).
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/print.txt"

# A queue of this run's own: another checkout may be running this stage beside it.
queue=QuarnelisPDF-$$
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

margin_mm=10

# Prints with the paper named ("" for none chosen) and checks the queue's PDF: one page
# of the expected size (in points, as pdfinfo gives it) with its words and ink inside the margins.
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
    for _ in $(seq 100); do
        pdf=$(find "${out_dirs[@]}" -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1 || true)
        [ -n "$pdf" ] && [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && break
        sleep 0.3
    done
    if [ -z "$pdf" ]; then
        lpstat -W all -o 2>/dev/null | tail -n 5 || true
        echo "print queue ($label): FAILED, the queue wrote no PDF"
        return 1
    fi

    local info pages size
    info=$(pdfinfo "$pdf")
    pages=$(awk '/^Pages:/ {print $2}' <<<"$info")
    size=$(awk -F: '/^Page size:/ {print $2}' <<<"$info" | xargs)
    if [ "$pages" != 1 ] || [[ "$size" != "$expected"* ]]; then
        rm -f "$pdf"
        echo "print queue ($label): FAILED, the queue wrote $pages page(s) of $size, not one of $expected"
        return 1
    fi

    # The words, where the queue's fonts still give them, and the ink of the page drawn
    # at 96 dpi: both keep the margin (half a millimetre given for the drawing's pixels).
    local words outside
    words=$(pdftotext -bbox "$pdf" - 2>/dev/null | grep -c '<word ' || true)
    outside=$(pdftotext -bbox "$pdf" - 2>/dev/null | awk -v m="$margin_mm" '
        /<page / { match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8) * 25.4 / 72
                   match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) * 25.4 / 72 }
        /<word / { n = split($0, f, "\""); x0 = f[2] * 25.4 / 72; y0 = f[4] * 25.4 / 72
                   x1 = f[6] * 25.4 / 72; y1 = f[8] * 25.4 / 72
                   if (x0 < m || y0 < m || x1 > w - m || y1 > h - m) print }')
    pdftoppm -r 96 -png -singlefile "$pdf" "$png"
    rm -f "$pdf"
    if [ -n "$outside" ]; then
        echo "$outside" | head -n 10
        echo "print queue ($label): FAILED, words closer to the edge than $margin_mm mm"
        return 1
    fi
    local ink
    ink=$(convert "$png.png" -colorspace Gray -threshold 90% -negate -format '%@ %w %h' info:)
    if ! awk -v m="$margin_mm" '{
            split($1, g, /[x+]/); dpmm = 96 / 25.4; edge = (m - 0.5) * dpmm
            if (g[1] < 100 || g[2] < 100) exit 1 # nothing drawn
            if (g[3] < edge || g[4] < edge || g[3] + g[1] > $2 - edge || g[4] + g[2] > $3 - edge) exit 1
        }' <<<"$ink"; then
        echo "print queue ($label): FAILED, the ink (${ink% * *} of ${ink#* }) stands closer to the edge than $margin_mm mm"
        return 1
    fi
    echo "print queue ($label): passed (one page of $size through CUPS queue $queue, $words words and the ink inside the margins, $png.png)"
}

failed=0
print_and_check "" "612 x 792 pts" || failed=1
print_and_check A4 "595 x 842 pts" || failed=1
print_and_check Letter "612 x 792 pts" || failed=1
exit $failed
