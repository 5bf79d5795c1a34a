#!/usr/bin/env bash
# The Windows program under Wine, as an expert on a Windows PC uses it: the settings come
# from the registry key (Cyrillic names, one with a comma, and a title), marks are set
# from the function keys and Ins, the age is read, the expert list is checked, "Печать"
# opens the preview while the main window still takes marks, the page is saved as PDF
# through the file dialog and holds what the chart holds, and Alt+X ends the program.
# E2E_KEEP=<dir> keeps the screenshots and the page.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

export WINEPREFIX="$E2E_TMP/wineprefix"
wineserver -p60 </dev/null >/dev/null 2>&1
wine wineboot --init </dev/null >/dev/null 2>&1 || fail "the Wine prefix was not made"
wine_cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    e2e_cleanup
}
trap wine_cleanup EXIT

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

start_x 1280x800x24

# Wine's windows: found by their names (xdotool's --onlyvisible does not see them), shown
# when the X server says they are viewable.
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}
window_named() {
    local w
    for w in $(xdotool search --name "$1" 2>/dev/null); do
        viewable "$w" && { echo "$w"; return 0; }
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

# Every command once, in every quadrant; tooth 15 is a wisdom tooth and never counts.
keys F1 F11 F12                 # tooth 0: A, Пб, К
keys "Tab*5" F2                 # tooth 5: B
keys "Tab*4" F3                 # tooth 9: C
keys "Tab*3" F4                 # tooth 12: Ск
keys "Tab*3" F5                 # tooth 15: Kс
keys "Tab*2" F6                 # tooth 17: Кж
keys "Tab*3" F7                 # tooth 20: Ф
keys "Tab*2" F8                 # tooth 22: Пл
keys "Tab*2" F9                 # tooth 24: Кр
keys "Tab*3" F10                # tooth 27: О
keys "Tab*3" Insert             # tooth 30: Оу
keys "Tab*2"                    # the age field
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
sleep 1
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
xdotool mousemove --window "$WINDOW" "$EXPERT_X" "$EXPERT_Y" click 1
sleep 0.3
expect_eq "expert 1" "$(copied_text)" "Смирнова, А.В."
keys Down
expect_eq "expert 2" "$(copied_text)" "Орлов Д.К."
keys Down
expect_eq "expert 3" "$(copied_text)" "Белова Е.Н."
keys Down
expect_eq "no fourth expert" "$(copied_text)" "Белова Е.Н."
keys Up Up
expect_eq "expert chosen again" "$(copied_text)" "Смирнова, А.В."
