# Sourced after x11session.sh by the end-to-end tests of the Windows program under Wine:
# the window helpers that Wine's windows need, and starting the program and going
# through a Windows file dialog as a person does.

# Wine's windows are seen only by asking the X server whether they are viewable.
program_windows() {
    local w
    for w in $(xdotool search --class quarnelis 2>/dev/null); do
        viewable "$w" && echo "$w"
    done
    true
}
window_shown() {
    viewable "$1"
}

# The dialog with this whole title; sets dialog.
dialog=""
dialog_shown() {
    dialog=$(window_titled "$1")
}
dialog_gone() {
    ! viewable "$dialog"
}

# Starts the program with the given arguments and waits until it takes the mouse and the
# keys: until its age field, clicked and read, shows the age given first (a file named on
# the command line is read as the window opens). Leaves the focus on the first tooth.
start_wine_program() {
    local age=$1
    shift
    wine "$QUARNELIS" "$@" >"$E2E_TMP/program.log" 2>&1 &
    APP_PID=$!
    wait_until "$PATIENCE" main_window_shown || fail "the main window did not appear"
    activate "$WINDOW"
    wait_until_taking_keys "$age" || fail "the age at start reads '$(copied_text)', not '$age'"
    keys Tab
}

# The name field of Wine's file dialog is a Windows edit control, which takes no Ctrl+A
# (its text stays unselected, and Ctrl+C then copies nothing): its text is selected from
# its end, as a person does who finds Ctrl+A doing nothing there.
select_name() {
    keys End shift+Home
}

# Waits for the dialog with this title, types the name and waits until it has gone.
# Names are typed in Latin letters: Wine 8 crashes in its own gdi32 when a Cyrillic
# letter is typed into a file dialog (its notepad too; Windows does not).
through_dialog() {
    local title=$1 name=$2
    wait_until "$PATIENCE" dialog_shown "$title" || fail "no dialog \"$title\""
    wait_until "$PATIENCE" is_active "$dialog" || fail "the dialog \"$title\" did not get the keyboard"
    # A name the dialog offers (the open chart's) is selected first, so the typed one replaces it.
    select_name
    xdotool type --delay 5 "$name"
    return_until dialog_gone || fail "the dialog \"$title\" did not close"
}
