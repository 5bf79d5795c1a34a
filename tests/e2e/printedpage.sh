# Sourced by the tests that print through a CUPS queue writing PDF (cups-pdf): what a
# printed page must be. The queue draws the text again in fonts of its own, whose words
# pdftotext still places, if not spells; the ink of the page drawn at 96 dpi is checked too.

PRINT_MARGIN_MM=10

# Says what is wrong with a printed page, or nothing: it must be one page of the size
# given as pdfinfo says it ("595 x 842 pts" for A4), with every word and all its ink at
# least the form's margin from the paper's edge (the ink half a millimetre less, for
# the drawing's pixels). The page drawn at 96 dpi is left in <png>.png.
printed_page_problem() {
    local pdf=$1 expected=$2 png=$3 info pages size words outside ink
    info=$(pdfinfo "$pdf" 2>/dev/null) || { echo "pdfinfo cannot read $pdf"; return; }
    pages=$(awk '/^Pages:/ {print $2}' <<<"$info")
    size=$(awk -F: '/^Page size:/ {print $2}' <<<"$info" | xargs)
    if [ "$pages" != 1 ] || [[ "$size" != "$expected"* ]]; then
        echo "$pages page(s) of $size, not one of $expected"
        return
    fi
    words=$(pdftotext -bbox "$pdf" - 2>/dev/null | grep -c '<word ' || true)
    [ "$words" -gt 0 ] || { echo "no words on the page"; return; }
    outside=$(pdftotext -bbox "$pdf" - 2>/dev/null | awk -v m="$PRINT_MARGIN_MM" '
        /<page / { match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8) * 25.4 / 72
                   match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) * 25.4 / 72 }
        /<word / { split($0, f, "\""); x0 = f[2] * 25.4 / 72; y0 = f[4] * 25.4 / 72
                   x1 = f[6] * 25.4 / 72; y1 = f[8] * 25.4 / 72
                   if (x0 < m || y0 < m || x1 > w - m || y1 > h - m)
                       printf "a word at %.1f, %.1f to %.1f, %.1f mm of %.1f x %.1f; ", x0, y0, x1, y1, w, h }')
    if [ -n "$outside" ]; then
        echo "closer to the edge than $PRINT_MARGIN_MM mm: $outside"
        return
    fi
    pdftoppm -r 96 -png -singlefile "$pdf" "$png" 2>/dev/null || { echo "pdftoppm cannot draw $pdf"; return; }
    # The box of the ink (WxH+X+Y) and the page's size, in pixels.
    ink=$(convert "$png.png" -colorspace Gray -threshold 90% -format '%@ %w %h' info:)
    awk -v m="$PRINT_MARGIN_MM" '{
            split($1, g, /[x+]/); edge = (m - 0.5) * 96 / 25.4
            if (g[1] < 100 || g[2] < 100) { print "hardly any ink: " $1; exit }
            if (g[3] < edge || g[4] < edge || g[3] + g[1] > $2 - edge || g[4] + g[2] > $3 - edge)
                print "the ink (" $1 " on " $2 " x " $3 " px) closer to the edge than " m " mm"
        }' <<<"$ink"
}
