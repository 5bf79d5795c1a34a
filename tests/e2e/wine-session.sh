#!/usr/bin/env bash
# The Windows program under Wine, as an expert on a Windows PC uses it: the settings come
# from the registry key (Cyrillic names, a long double name, one with a comma, and a
# bureau's title too long for one line), marks are set
# from the function keys and Ins, the age is read, the expert list is checked, "Печать"
# opens the preview while the main window still takes marks, the page is saved as PDF
# through the file dialog and holds what the chart holds, the long name and title whole,
# and Alt+X ends the program.
# E2E_KEEP=<dir> keeps the screenshots and the page.
#
# The same session on a PC set up otherwise, each setting on its own:
#   WINE_LOCALE=en_US.UTF-8   a PC of another language (code page 1252, a decimal point);
#   WINE_DPI=144              a screen scaled to 150 % (with WINE_SCREEN, a screen large
#                             enough for that): the About box grows in proportion and its
#                             picture is drawn from the set made at twice the pixels;
#   PLANTED_DLLS="a.dll ..."  the program copied into a folder of its own with a stand-in
#                             (PLANTED_STANDIN, which leaves <name>.loaded beside itself
#                             when loaded) under each name, and Wine told to prefer them:
#                             none may load. PLANTED_PROBE first shows that one would, for
#                             a program that does not restrict its library search;
#   PRINT_QUEUE_NAME=<queue>  a CUPS PDF queue as the PC's default printer, its paper A4:
#                             Ctrl+P in the preview prints one Letter page, its ink where
#                             the saved page has it; once the printer set-up is accepted
#                             as it opens, one A4 page with the form inside its margins.
source "$(dirname "$0")/x11session.sh"
source "$(dirname "$0")/winesession.sh"
source "$(dirname "$0")/printedpage.sh"
QUARNELIS=$1
WINE_DPI=${WINE_DPI:-96}
decimal=","
[[ $WINE_LOCALE == ru_* ]] || decimal="."
age="53${decimal}32"

# Places in the windows, given in pixels of the design (96 dpi).
scaled() {
    echo $(($1 * WINE_DPI / 96))
}

[ -n "${PRINT_QUEUE_NAME:-}" ] && session_print_queue "$PRINT_QUEUE_NAME"
start_wine
if [ "$WINE_DPI" != 96 ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$WINE_DPI" /f </dev/null >/dev/null 2>&1 \
        || fail "the screen's scale could not be set"
fi

if [ -n "${PLANTED_DLLS:-}" ]; then
    planted="$E2E_TMP/Downloads"
    mkdir -p "$planted"
    cp "$QUARNELIS" "$planted/quarnelis.exe"
    overrides=""
    for dll in $PLANTED_DLLS; do
        cp "$PLANTED_STANDIN" "$planted/$dll"
        overrides+="${overrides:+,}${dll%.dll}"
    done
    # Windows' order for a library that is not a KnownDLL: the program's folder first.
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}$overrides=n,b"
    # The stand-ins do load where nothing restricts the search, so their absence below means something.
    cp "$PLANTED_PROBE" "$planted/probe.exe"
    probed=${PLANTED_DLLS%% *}
    wine "$planted/probe.exe" "$probed" </dev/null >/dev/null 2>&1 || true
    [ -f "$planted/$probed.loaded" ] || fail "a stand-in beside a plain program was not loaded: the check below would prove nothing"
    rm -f "$planted"/*.loaded "$planted/probe.exe"
    echo "ok - a plain program loads the stand-in beside it"
    QUARNELIS="$planted/quarnelis.exe"
fi

# The key as an administrator imports it: a .reg file in UTF-16. Name3 is absent and
# leaves no gap in the list.
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Velkor\Quarnelis]
"Name1"="Константинопольская-Старомонастырская А.В."
"Name2"="Смирнова, А.В."
"Name4"="Орлов Д.К."
"Title"="ГБУЗ «Бюро судебно-медицинской экспертизы Департамента здравоохранения города Москвы»"
REG
} >"$E2E_TMP/settings.reg"
wine reg import "$(winepath -w "$E2E_TMP/settings.reg")" </dev/null >/dev/null 2>&1 || fail "reg import failed"

wine "$QUARNELIS" >"$E2E_TMP/program.log" 2>&1 &
APP_PID=$!
wait_until "$PATIENCE" main_window_shown || fail "the main window did not appear"
activate "$WINDOW"
echo "ok - main window: $(xdotool getwindowname "$WINDOW")"
shot() {
    if [ -n "${E2E_KEEP:-}" ]; then import -window root "$E2E_KEEP/wine-$1.png"; fi
}

shot focused-tooth
mark_whole_chart
expect_eq "age of the whole chart (decimal separator of $WINE_LOCALE)" "$(copied_text)" "$age"
shot main

# The About box: shown by its tool button, closed with Enter.
xdotool mousemove --window "$WINDOW" "$(scaled 55)" "$(scaled 43)" click 1
about_shown() { ABOUT=$(window_named "О программе"); }
wait_until "$PATIENCE" about_shown || fail "no About box"
wait_until "$PATIENCE" is_active "$ABOUT" || fail "the About box did not get the keyboard"
shot about
if [ "$WINE_DPI" != 96 ]; then
    # The box keeps its design's proportions: 437 x 225 at 96 dpi.
    read -r width height < <(xwininfo -id "$ABOUT" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
    [ $((width - $(scaled 437))) -ge -2 ] && [ $((width - $(scaled 437))) -le 2 ] \
        || fail "the About box is $width px wide, not $(scaled 437)"
    [ $((height - $(scaled 225))) -ge -2 ] && [ $((height - $(scaled 225))) -le 2 ] \
        || fail "the About box is $height px high, not $(scaled 225)"
    echo "ok - About box in proportion: ${width}x${height}"
    # Its picture, at (9, 9) of the box and 184 x 175. Blown up from the design's own
    # pixels, whole rows and columns repeat (one in three at 150 %); drawn from the finer
    # set and smoothed, hardly any do.
    import -window "$ABOUT" -crop "$(scaled 180)x$(scaled 170)+$(scaled 11)+$(scaled 11)" +repage \
        -compress none "$E2E_TMP/picture.ppm"
    repeats=$(awk '
        NR == 1 { next } NR == 2 { w = $1; h = $2; next } NR == 3 { next }
        { for (i = 1; i <= NF; i++) v[n++] = $i }
        END {
            for (y = 0; y < h; y++) { row[y] = ""; for (x = 0; x < w * 3; x++) row[y] = row[y] " " v[y * w * 3 + x] }
            for (x = 0; x < w; x++) { col[x] = ""; for (y = 0; y < h; y++) col[x] = col[x] " " v[(y * w + x) * 3] "," v[(y * w + x) * 3 + 1] "," v[(y * w + x) * 3 + 2] }
            same = 0
            for (y = 1; y < h; y++) if (row[y] == row[y - 1]) same++
            for (x = 1; x < w; x++) if (col[x] == col[x - 1]) same++
            printf "%d", 100 * same / (w + h - 2)
        }' "$E2E_TMP/picture.ppm")
    [ "$repeats" -lt 10 ] || fail "the About picture is blown up from the design's pixels: $repeats % of its rows and columns repeat"
    echo "ok - About picture drawn from the finer set ($repeats % of rows and columns repeat)"
fi
keys Return
about_gone() { ! viewable "$ABOUT"; }
wait_until "$PATIENCE" about_gone || fail "the About box is still open"
echo "ok - About box shown and closed"

# "Печать" opens the preview, maximised.
open_preview
maximised() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ\|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT"
}
wait_until "$PATIENCE" maximised "$PREVIEW" || fail "the preview is not maximised: $(xprop -id "$PREVIEW" _NET_WM_STATE)"
echo "ok - preview open and maximised"
shot preview

# The main window still takes marks while the preview is open: Ins on tooth 30 takes
# its mark away and gives it back.
activate "$WINDOW"
# Wine may report the window active a moment before it takes keys: its age field is read until it does.
wait_until_taking_keys "$age" || fail "the main window takes no keys with the preview open"
keys "shift+Tab*2" Insert "Tab*2"
without=$(copied_text)
[ -n "$without" ] && [ "$without" != "$age" ] || fail "Ins with the preview open changed nothing: '$without'"
keys "shift+Tab*2" Insert "Tab*2"
expect_eq "age after Ins twice with the preview open" "$(copied_text)" "$age"

# The expert list: the registry's names, in order, the first one chosen.
# Alt+E puts the focus in the box, before the keys that read it, as X sends them in order.
expect_eq "expert 1" "$(copied_text focus_expert_box)" "Константинопольская-Старомонастырская А.В."
keys Down
expect_eq "expert 2" "$(copied_text)" "Смирнова, А.В."
keys Down
expect_eq "expert 3" "$(copied_text)" "Орлов Д.К."
keys Down
expect_eq "no fourth expert" "$(copied_text)" "Орлов Д.К."
keys Up Up
expect_eq "expert chosen again" "$(copied_text)" "Константинопольская-Старомонастырская А.В."

# The page saved as PDF from the preview, through the Windows file dialog.
dialog=""
save_dialog_shown() {
    dialog=$(window_named "Сохранить страницу")
}
save_dialog_gone() {
    ! viewable "$dialog"
}
pdf="$E2E_TMP/page.pdf"
press_until "$PREVIEW" ctrl+s save_dialog_shown || fail "no save dialog"
wait_until "$PATIENCE" is_active "$dialog" || fail "the save dialog did not get the keyboard"
shot save-dialog
xdotool type --delay 5 "$(winepath -w "$pdf")"
return_until save_dialog_gone || fail "the save dialog did not close"
wait_until "$PATIENCE" file_complete "$pdf" || fail "the page was not saved to $pdf"

# The page holds the registry's title, the marks, the age and the chosen expert, in the
# places the page design gives them (millimetres from the top left corner; 1 px of the
# design is 25.4/96 mm).
pdftotext -bbox "$pdf" "$E2E_TMP/page.html"
word_at() { # word, left px, top px
    awk -v w="$1" -v x="$2" -v y="$3" -F'"' '
        /<word / { text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
                   if (text == w && ($2 * 96 / 72 - x) ^ 2 < 9 && ($4 * 96 / 72 - y) ^ 2 < 9) found = 1 }
        END { exit !found }' "$E2E_TMP/page.html"
}
for text in "$age" "Пб" "Ск" "Kс" "Кж" "Оу"; do
    pdftotext -layout "$pdf" - | grep -qF -- "$text" || fail "the page lacks '$text'"
done
# The long title and name are wrapped, each line in the order drawn: every word is there.
printed=$(pdftotext -raw "$pdf" - | tr -d ' \n')
for text in "ГБУЗ «Бюро судебно-медицинской экспертизы Департамента здравоохранения города Москвы»" \
    "Константинопольская-Старомонастырская А.В."; do
    [[ $printed == *"${text// /}"* ]] || fail "the page lacks '$text': $(pdftotext -raw "$pdf" -)"
done
word_at "$age" 408 560 || fail "the age is not where the page puts it"
word_at "Константинопольская-" 592 864 || fail "the expert is not where the page puts it"
echo "ok - the saved page holds the whole title, the marks, the age and the whole expert in their places"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
expect_eq "pages in the PDF" "$pages" "1"
if [ -n "${E2E_KEEP:-}" ]; then cp "$pdf" "$E2E_KEEP/wine-page.pdf"; fi

if [ -n "$PRINT_QUEUE" ]; then
    # Through Windows' spooler to the default printer. cups-pdf writes the job into the
    # owner's PDF folder, or its spool for a job without one.
    marker="$E2E_TMP/before-print"
    touch "$marker"
    printed=""
    printed_file() {
        printed=$(find "$HOME/PDF" /var/spool/cups-pdf -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1)
        [ -n "$printed" ] && [ -z "$(lpstat -o "$PRINT_QUEUE" 2>/dev/null)" ] && file_complete "$printed"
    }
    # The page is long prepared (it was saved above): one press prints it.
    activate "$PREVIEW"
    keys ctrl+p
    wait_until "$PATIENCE" printed_file || fail "nothing was printed to $PRINT_QUEUE"
    expect_eq "pages printed" "$(pdfinfo "$printed" | awk '/^Pages:/ {print $2}')" "1"
    pdfinfo "$printed" | grep -q "^Page size: *612 x 792 pts" || fail "the printed page is not Letter: $(pdfinfo "$printed" | grep '^Page size')"
    # The ink of both pages at 30 dpi: its bounds may differ by a pixel at most.
    ink() {
        pdftoppm -r 30 -gray -singlefile "$1" "$E2E_TMP/ink" && convert "$E2E_TMP/ink.pgm" -threshold 60% -format "%@" info:
    }
    near() { # WxH+X+Y of both
        awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, /[x+]/); split(b, q, /[x+]/)
            for (i = 1; i <= 4; i++) if ((p[i] - q[i]) ^ 2 > 1) exit 1 }'
    }
    saved_ink=$(ink "$pdf")
    printed_ink=$(ink "$printed")
    near "$saved_ink" "$printed_ink" || fail "the printed page's ink ($printed_ink) is not where the saved page's is ($saved_ink)"
    echo "ok - printed through the spooler: one Letter page, ink at $printed_ink as saved ($saved_ink)"
    if [ -n "${E2E_KEEP:-}" ]; then cp "$printed" "$E2E_KEEP/wine-printed.pdf"; fi
    rm -f "$printed"

    # The printer set-up shows the printer's own paper, A4 as cups-pdf has it; accepted
    # as it opens, the page goes out on A4 through the spooler.
    accept_printer_setup
    touch "$marker"
    activate "$PREVIEW"
    keys ctrl+p
    wait_until "$PATIENCE" printed_file || fail "nothing was printed to $PRINT_QUEUE after the printer set-up"
    problem=$(printed_page_problem "$printed" "595 x 842 pts" "$E2E_TMP/printed-a4")
    if [ -n "${E2E_KEEP:-}" ]; then cp "$printed" "$E2E_KEEP/wine-printed-a4.pdf"; fi
    rm -f "$printed"
    [ -z "$problem" ] || fail "the page printed after the printer set-up: $problem"
    echo "ok - after the printer set-up, printed through the spooler on the printer's A4, the form inside its margins"
fi

# Alt+X in the main window ends the program, the preview open or not.
activate "$WINDOW"
keys alt+x
expect_exit_zero

if [ -n "${PLANTED_DLLS:-}" ]; then
    loaded=$(cd "$planted" && ls -- *.loaded 2>/dev/null || true)
    [ -z "$loaded" ] || fail "stand-ins beside the program were loaded: $loaded"
    echo "ok - none of the stand-ins beside the program was loaded: $PLANTED_DLLS"
fi
