#!/usr/bin/env bash
# Every command without a mouse: Alt+E (Alt+Э on a Russian layout) puts the focus in the
# expert box and Alt+V (Alt+В) in the age field, where a typed name and age replace what
# was there; Ctrl+P opens the preview, where Ctrl+0, Ctrl+1 and Ctrl+2 zoom to the whole
# page, 100 % and the page width (each a picture of its own, the width the one it opened
# with), Ctrl+Shift+P opens the printer set-up and Esc closes it, and Ctrl+S saves the page
# with the typed name and age on it.
#   keys.sh PROGRAM [LAYOUT]   the Linux program, with the keyboard layout LAYOUT (us;
#                              ru,us for a Russian one, where the Cyrillic keys are used);
#   keys.sh PROGRAM.exe        the Windows program under Wine, with the Latin keys and a
#                              CUPS PDF queue as its printer.
# E2E_KEEP=<dir> keeps the screen with the printer set-up (keys-printer-setup.png, or
# keys-wine-printer-setup.png under Wine).
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
LAYOUT=${2:-us}
EXPERT_KEY=alt+e
AGE_KEY=alt+v
EXPERT="Orlov D.K."
AGE=61.75
AGE_AFTER_F11=40.19

if [[ $QUARNELIS == *.exe ]]; then
    source "$(dirname "$0")/winesession.sh"
    # Windows' printer set-up opens only with a printer installed: a CUPS PDF queue, which
    # the prefix takes as it is made.
    session_print_queue "QuarnelisKeysPDF-$$"
    start_wine
    start_wine_program 0
    SHOT=keys-wine-printer-setup.png
    AGE_AFTER_F11=40,19 # the Russian PC's decimal comma
    # Windows' own save dialog, with the name typed as its Windows path.
    save_page() {
        press_until "$PREVIEW" ctrl+s dialog_shown "Сохранить страницу" || fail "Ctrl+S in the preview opened no dialog"
        through_dialog "Сохранить страницу" "$(winepath -w "$1")"
    }
else
    start_x
    use_layout "$LAYOUT"
    start_program
    if [ "${LAYOUT%%,*}" = ru ]; then
        EXPERT_KEY=alt+Cyrillic_e
        AGE_KEY=alt+Cyrillic_ve
        EXPERT="Орлов Д.К."
    fi
    SHOT=keys-printer-setup.png
    save_page() { save_page_as "$1"; }
fi

# Types a text over the field that the key reaches and reads it back; the key is pressed
# again before a read that copied nothing, as copied_text does with every command given.
type_into() {
    local key=$1 text=$2
    typed_after_key() {
        keys "$key"
        xdotool type --delay 5 "$text"
    }
    expect_eq "$3 after $key and typing" "$(copied_text typed_after_key)" "$text"
}

# Tooth 18 selected (as in walkthrough.sh), then the two fields typed into.
activate "$WINDOW"
keys "Tab*18"
type_into "$EXPERT_KEY" "$EXPERT" "the expert box"
type_into "$AGE_KEY" "$AGE" "the age field"
# The tooth selected before stays selected: F11 marks it, and the age is estimated anew.
keys F11
wait_until "$PATIENCE" age_field_reads "$AGE_AFTER_F11" || fail "F11 after the keys marked no tooth 18: the age reads '$(copied_text)'"
echo "ok - the marking keys still act on the tooth selected before"
type_into "$AGE_KEY" "$AGE" "the age field"

open_preview
wait_until "$PATIENCE" is_active "$PREVIEW" || fail "the preview did not get the keyboard"

# The preview as it looks, and whether it looks as it did in a picture taken before.
picture() {
    import -window "$PREVIEW" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
looks_like() {
    [ "$(picture)" = "$1" ]
}
looks_unlike() {
    local now seen
    now=$(picture)
    for seen in "$@"; do
        [ "$now" != "$seen" ] || return 1
    done
}
# Saved, the page is prepared: only then is the picture the page's at its width.
save_page "$E2E_TMP/page.pdf"
wait_until "$PATIENCE" file_complete "$E2E_TMP/page.pdf" || fail "Ctrl+S did not save the page: $(ls "$E2E_TMP")"
page=$(pdftotext -raw "$E2E_TMP/page.pdf" - | tr -d ' \n')
for text in "$EXPERT" "$AGE"; do
    [[ $page == *"${text// /}"* ]] || fail "'$text' is not on the page: $page"
done
echo "ok - Ctrl+S saved the page with the expert and the age typed after their keys"
activate "$PREVIEW"
window_manager_caught_up
width=$(picture)
press_until "$PREVIEW" ctrl+0 looks_unlike "$width" || fail "Ctrl+0 changed nothing in the preview"
whole=$(picture)
press_until "$PREVIEW" ctrl+1 looks_unlike "$width" "$whole" || fail "Ctrl+1 changed nothing in the preview"
press_until "$PREVIEW" ctrl+2 looks_like "$width" || fail "Ctrl+2 did not give back the page at its width"
echo "ok - Ctrl+0, Ctrl+1 and Ctrl+2: three zooms, Ctrl+2 the width the preview opened with"

press_until "$PREVIEW" ctrl+shift+p printer_setup_shown || fail "Ctrl+Shift+P did not open the printer set-up"
wait_until "$PATIENCE" is_active "$printer_setup" || fail "the printer set-up did not get the keyboard"
window_manager_caught_up
[ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/$SHOT"
keys Escape
wait_until "$PATIENCE" printer_setup_gone || fail "Esc did not close the printer set-up"
echo "ok - Ctrl+Shift+P opened the printer set-up, Esc closed it"

activate "$PREVIEW"
keys Escape
preview_gone() { ! window_shown "$PREVIEW"; }
wait_until "$PATIENCE" preview_gone || fail "Esc did not close the preview"
activate "$WINDOW"
keys "alt+$KEY_X"
expect_exit_zero
