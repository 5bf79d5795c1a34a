#!/usr/bin/env bash
# The Windows program under Wine, as an expert on a Windows PC uses it: the settings come
# from the registry key (Cyrillic names, one with a comma, and a title), marks are set
# from the function keys and Ins, the age is read, the expert list is checked, "Печать"
# opens the preview while the main window still takes marks, the page is saved as PDF
# through the file dialog and holds what the chart holds, and Alt+X ends the program.
# E2E_KEEP=<dir> keeps the screenshots and the page.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

start_wine

# The key as an administrator imports it: a .reg file in UTF-16. Name3 is absent and
# leaves no gap in the list.
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Velkor\Quarnelis]
"Name1"="Смирнова, А.В."
"Name2"="Орлов Д.К."
"Name4"="Белова Е.Н."
"Title"="Бюро судебно-медицинской экспертизы * отдел 7"
REG
} >"$E2E_TMP/settings.reg"
wine reg import "$(winepath -w "$E2E_TMP/settings.reg")" </dev/null >/dev/null 2>&1 || fail "reg import failed"

# Wine's windows: xdotool's --onlyvisible does not see them and its name patterns do
# not match their Cyrillic names, so every window's name is read and compared here;
# shown is what the X server says is viewable.
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}
window_named() {
    local w
    for w in $(xdotool search --name . 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == *"$1"* ]] && viewable "$w" && { echo "$w"; return 0; }
    done
    return 1
}
main_window_shown() {
    WINDOW=$(window_named "ОБЛАДАТЕЛЯ ЧЕРЕПА")
}
window_shown() {
    viewable "$1"
}
other_window() {
    local w found=""
    for w in $(xdotool search --class "quarnelis" 2>/dev/null); do
        viewable "$w" || continue
        [[ " $* " == *" $w "* ]] || found=$w
    done
    [ -n "$found" ] && echo "$found"
}

wine "$QUARNELIS" >"$E2E_TMP/program.log" 2>&1 &
APP_PID=$!
wait_until 60 main_window_shown || fail "the main window did not appear"
xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
wait_until 10 is_active "$WINDOW" || fail "the main window did not get the keyboard"
echo "ok - main window: $(xdotool getwindowname "$WINDOW")"
shot() {
    if [ -n "${E2E_KEEP:-}" ]; then import -window root "$E2E_KEEP/wine-$1.png"; fi
}

mark_whole_chart
expect_eq "age of the whole chart (Russian decimal comma)" "$(copied_text)" "53,32"
shot main

# The About box: shown by its tool button, closed with Enter.
xdotool mousemove --window "$WINDOW" 55 43 click 1
about_shown() { ABOUT=$(window_named "О программе"); }
wait_until 20 about_shown || fail "no About box"
wait_until 10 is_active "$ABOUT" || fail "the About box did not get the keyboard"
shot about
keys Return
about_gone() { ! viewable "$ABOUT"; }
wait_until 10 about_gone || fail "the About box is still open"
echo "ok - About box shown and closed"

# "Печать" opens the preview, maximised.
open_preview
maximised() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ\|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT"
}
wait_until 10 maximised "$PREVIEW" || fail "the preview is not maximised: $(xprop -id "$PREVIEW" _NET_WM_STATE)"
echo "ok - preview open and maximised"
shot preview

# The main window still takes marks while the preview is open: Ins on tooth 30 takes
# its mark away and gives it back.
xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
wait_until 10 is_active "$WINDOW" || fail "the main window did not get the keyboard back"
keys "shift+Tab*2" Insert "Tab*2"
without=$(copied_text)
[ "$without" != "53,32" ] || fail "Ins with the preview open changed nothing"
keys "shift+Tab*2" Insert "Tab*2"
expect_eq "age after Ins twice with the preview open" "$(copied_text)" "53,32"

# The expert list: the registry's names, in order, the first one chosen.
# The click reaches the program before the keys that read the field, as X sends both in order.
xdotool mousemove --window "$WINDOW" 170 518 click 1
expect_eq "expert 1" "$(copied_text)" "Смирнова, А.В."
keys Down
expect_eq "expert 2" "$(copied_text)" "Орлов Д.К."
keys Down
expect_eq "expert 3" "$(copied_text)" "Белова Е.Н."
keys Down
expect_eq "no fourth expert" "$(copied_text)" "Белова Е.Н."
keys Up Up
expect_eq "expert chosen again" "$(copied_text)" "Смирнова, А.В."

# The page saved as PDF from the preview, through the Windows file dialog.
dialog=""
save_dialog_shown() {
    dialog=$(window_named "Сохранить страницу")
}
save_dialog_gone() {
    ! viewable "$dialog"
}
pdf="$E2E_TMP/page.pdf"
press_in_preview_until ctrl+s save_dialog_shown || fail "no save dialog"
wait_until 10 is_active "$dialog" || fail "the save dialog did not get the keyboard"
shot save-dialog
xdotool type --delay 5 "$(winepath -w "$pdf")"
keys Return
wait_until 30 save_dialog_gone || fail "the save dialog did not close"
wait_until 30 file_complete "$pdf" || fail "the page was not saved to $pdf"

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
for text in "Бюро судебно-медицинской экспертизы * отдел 7" "Смирнова, А.В." "53,32" "Пб" "Ск" "Kс" "Кж" "Оу"; do
    pdftotext -layout "$pdf" - | grep -qF -- "$text" || fail "the page lacks '$text'"
done
word_at "53,32" 408 560 || fail "the age is not where the page puts it"
word_at "Смирнова," 592 864 || fail "the expert is not where the page puts it"
echo "ok - the saved page holds the title, the marks, the age and the expert in their places"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
expect_eq "pages in the PDF" "$pages" "1"
if [ -n "${E2E_KEEP:-}" ]; then cp "$pdf" "$E2E_KEEP/wine-page.pdf"; fi

# Alt+X in the main window ends the program, the preview open or not.
xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
wait_until 10 is_active "$WINDOW" || fail "the main window did not get the keyboard back"
keys alt+x
expect_exit_zero
