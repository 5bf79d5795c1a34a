# Sourced by the end-to-end tests: a private X server with a small window manager,
# and helpers to drive the program as a person does.
set -euo pipefail

E2E_TMP=$(mktemp -d)
# What the program keeps of the user's choices (the printer set-up, folders, recent
# charts) goes to the test's own folder: every test starts as a user's first run, and
# none changes the choices of whoever runs the tests.
export XDG_CONFIG_HOME="$E2E_TMP/config"
XVFB_PID=""
WM_PID=""
APP_PID=""

SMALL_DISK=""

e2e_cleanup() {
    # The test's own status, or the one a caller's trap passes on.
    local status=${1:-$?}
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    if [ -n "$SMALL_DISK" ]; then
        # The program goes first: its file dialog may still look into the folder.
        [ -n "$APP_PID" ] && wait "$APP_PID" 2>/dev/null || true
        umount "$SMALL_DISK" 2>/dev/null || umount -l "$SMALL_DISK" 2>/dev/null || echo "could not unmount $SMALL_DISK" >&2
    fi
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    # Keys lost in a subshell (a read in "$(...)") are counted here, where the test ends.
    local lost
    lost=$(lost_key_count)
    rm -rf "$E2E_TMP"
    if [ "$status" -eq 0 ] && [ "$lost" -gt 1 ]; then
        echo "FAIL: $lost keys were lost in this test (more than one can be the program's fault)" >&2
        exit 1
    fi
}
trap e2e_cleanup EXIT

# A failure names what went wrong and shows what the program printed, if anything.
fail() {
    echo "FAIL: $*" >&2
    if [ -s "$E2E_TMP/program.log" ]; then
        echo "--- the program's output:" >&2
        tail -n 60 "$E2E_TMP/program.log" >&2
    fi
    exit 1
}

# A small disk for the tests of saving, to be filled: a 64 KiB tmpfs, a USB stick as
# experts use them, unmounted whatever ends the test. Mounting needs root; refused, the
# test fails and says so.
mount_small_disk() {
    mkdir -p "$1"
    mount -t tmpfs -o size=64k,mode=0755 quarnelis-small-disk "$1" ||
        fail "mounting a 64 KiB tmpfs at $1 was refused: the tests of a full disk need root"
    SMALL_DISK=$1
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
}

source "$(dirname "${BASH_SOURCE[0]}")/waiting.sh"
source "$(dirname "${BASH_SOURCE[0]}")/printqueue.sh"

# A key that a loop below presses again, because what it was to do did not come, was
# lost. A busy machine loses one now and then, as a person's key is sometimes missed;
# more than one in a test is taken for the program's fault. Each is noted in the log and
# counted in a file, so that one lost in a subshell counts too.
lost_key_count() {
    if [ -f "$E2E_TMP/lost-keys" ]; then wc -l <"$E2E_TMP/lost-keys"; else echo 0; fi
}
key_lost() {
    echo "$1" >>"$E2E_TMP/lost-keys"
    echo "note: a key was lost ($(lost_key_count) in this test): $1" >&2
    [ "$(lost_key_count)" -le 1 ] || fail "more than one key was lost in this test: $(paste -sd ';' "$E2E_TMP/lost-keys")"
}

# Starts Xvfb on a free display and openbox on it.
start_x() {
    local size=${1:-1280x1024x24}
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$E2E_TMP/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    wait_until "$PATIENCE" test -s "$E2E_TMP/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    unset QT_QPA_PLATFORM
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    # Nothing of the user's own data folder: the copies a killed program keeps of its
    # chart would be offered to the next test's program.
    export XDG_DATA_HOME="$E2E_TMP/data"
    # A window manager that gives up at start on a busy machine is started again, as a
    # person would; what it said is kept for the failure message.
    for _ in 1 2 3; do
        openbox --sm-disable >>"$E2E_TMP/openbox.log" 2>&1 &
        WM_PID=$!
        wait_until "$PATIENCE" window_manager_running_or_ended
        if window_manager_running; then
            # The first key sent through XTEST makes it the server's keyboard.
            xdotool key --clearmodifiers Shift_L
            keyboard_settled
            return 0
        fi
        kill "$WM_PID" 2>/dev/null || true
    done
    fail "openbox did not start: $(tail -n 5 "$E2E_TMP/openbox.log")"
}
window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}
# Waiting on for an openbox that has ended would not bring it back.
window_manager_running_or_ended() {
    window_manager_running || ! kill -0 "$WM_PID" 2>/dev/null
}

# Openbox handles what it is sent in order: once it has answered a later request (a
# change of the number of desktops, which nobody sees), it has handled everything sent
# before, a window a program asked to show included.
desktop_count() {
    xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | sed -n 's/.* = //p'
}
desktops_set() {
    [ -n "$(desktop_count)" ]
}
desktops_are() {
    [ "$(desktop_count)" = "$1" ]
}
window_manager_caught_up() {
    local desktops
    wait_until "$PATIENCE" desktops_set || fail "openbox did not set up its desktops"
    desktops=$(desktop_count)
    xdotool set_num_desktops $((desktops + 1))
    wait_until "$PATIENCE" desktops_are $((desktops + 1)) || fail "openbox did not answer"
    xdotool set_num_desktops "$desktops"
    wait_until "$PATIENCE" desktops_are "$desktops" || fail "openbox did not answer"
}

# A new keyboard map (a layout set, or the first key sent through XTEST, which makes
# the server take that keyboard's map) makes openbox drop all its key bindings and take
# them again. An Alt+F4 pressed meanwhile would reach the program instead, so a test
# waits for that first: once openbox has caught up, its bindings are back.
keyboard_settled() {
    window_manager_caught_up
}

# The keys a person presses for the Latin letters A, C, E, V and X; with a Russian
# layout active the same keys send Cyrillic letters.
KEY_A=a
KEY_C=c
KEY_E=e
KEY_V=v
KEY_X=x
use_layout() {
    setxkbmap -layout "$1" || fail "cannot set the keyboard layout $1"
    keyboard_settled
    if [ "${1%%,*}" = ru ]; then
        KEY_A=Cyrillic_ef
        KEY_C=Cyrillic_es
        KEY_E=Cyrillic_u
        KEY_V=Cyrillic_em
        KEY_X=Cyrillic_che
    fi
}

# Starts the program with the given arguments and waits for its main window; sets WINDOW.
start_program() {
    "$QUARNELIS" "$@" >"$E2E_TMP/program.log" 2>&1 &
    APP_PID=$!
    WINDOW=$(timeout "$PATIENCE" xdotool search --sync --onlyvisible --name "ОБЛАДАТЕЛЯ ЧЕРЕПА" | head -n1) \
        || fail "the main window did not appear"
    activate "$WINDOW"
}

is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# Activates a window and waits until it has the keyboard. A window that is still
# disabled when asked (Wine's main window while its closed dialog is being taken down)
# turns the request away, so it is asked again, as a person clicks again.
activate() {
    local deadline=$((SECONDS + PATIENCE))
    while true; do
        xdotool windowactivate "$1" >/dev/null 2>&1 || true
        wait_until 1 is_active "$1" && return 0
        [ $SECONDS -lt $deadline ] || fail "the window $1 did not get the keyboard"
    done
}

# Whether a saved page is whole: a text or page file is written aside and renamed, so it
# is whole once it is there; a PDF is whole once it ends with its end-of-file marker.
file_complete() {
    [ -s "$1" ] || return 1
    case $1 in
    *.pdf) tail -c 32 "$1" | grep -q '%%EOF' ;;
    *) true ;;
    esac
}

# The windows the program shows, one id a line.
program_windows() {
    xdotool search --onlyvisible --class quarnelis 2>/dev/null || true
}

# Whether the program shows the window with this id.
window_shown() {
    # grep reads all, so the search never ends on a closed pipe.
    program_windows | grep -x "$1" >/dev/null
}

# The newest window the program shows that is none of the given ones; fails when
# there is none.
other_window() {
    local w found=""
    for w in $(program_windows); do
        [[ " $* " == *" $w "* ]] || found=$w
    done
    [ -n "$found" ] && echo "$found"
}

# The preview: the window besides the main one once "Печать" is pressed.
PREVIEW=""
preview_shown() {
    PREVIEW=$(other_window "$WINDOW")
}

# Ctrl+P ("Печать") in the main window, and the preview waited for; sets PREVIEW.
open_preview() {
    activate "$WINDOW"
    keys ctrl+p
    wait_until "$PATIENCE" preview_shown || fail "no preview window"
}

# Presses a key in a window until the condition command holds, as a person presses
# again. A key pressed while a dialog is up reaches a window it blocks and does nothing,
# and a Wine window may show itself active a moment before it takes keys; every press
# after the first counts as a lost key (key_lost), since the program may have lost it.
press_until() {
    local window=$1 key=$2 deadline=$((SECONDS + PATIENCE)) pressed=""
    shift 2
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        xdotool windowactivate "$window" >/dev/null 2>&1 || true
        # Only into that window: the program's other windows have commands of their own
        # on the same keys.
        if wait_until 5 is_active "$window"; then
            [ -z "${pressed:-}" ] || key_lost "$key in [$(xdotool getwindowname "$window" 2>/dev/null)] did nothing"
            keys "$key"
            pressed=1
        fi
        wait_until 10 "$@" && return 0
    done
    # Not the loop's own status: that is its last command's, a wait that may have given
    # up just before the condition came true.
    return 0
}

# The preview's printer set-up, opened with its key (Ctrl+Shift+P) and accepted with
# Return as it opens (with E2E_KEEP set, the screen kept as printer-set-up.png first);
# the window besides the main window and the preview while it is open.
printer_setup=""
printer_setup_shown() {
    printer_setup=$(other_window "$WINDOW" "$PREVIEW")
}
printer_setup_gone() {
    ! window_shown "$printer_setup"
}
accept_printer_setup() {
    press_until "$PREVIEW" ctrl+shift+p printer_setup_shown || fail "Ctrl+Shift+P did not open the printer set-up"
    wait_until "$PATIENCE" is_active "$printer_setup" || fail "the printer set-up did not get the keyboard"
    [ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/printer-set-up.png"
    keys Return
    wait_until "$PATIENCE" printer_setup_gone || fail "the printer set-up did not close"
}

# Presses keys in the program's window; "Tab*18" repeats a key. The program takes them
# in the order they are sent, after everything sent before; what they do is waited for
# where it is checked.
keys() {
    local key count
    for key in "$@"; do
        count=1
        if [[ $key == *\** ]]; then
            count=${key##*\*}
            key=${key%\**}
        fi
        xdotool key --delay 15 --repeat "$count" --clearmodifiers "$key"
    done
}

# The text of the focused edit field of the active window, read through the clipboard.
# The clipboard is emptied first, and Ctrl+C pressed only once it is empty, so that the
# emptying never comes after the program's copy; then it is read until the program has
# answered, so a slow answer is never taken for an empty field (the fields read here
# are never empty). A clipboard owner that never answers (a Wine process on its way out)
# would keep xclip waiting for ever, so every read is given a few seconds and then asked
# again.
#
# Keys that come while the program cannot take them yet (a Wine window that shows before
# it has the keyboard, on a busy machine) copy nothing, and waiting longer brings nothing;
# so when the clipboard stays empty for a while, Ctrl+A and Ctrl+C are pressed again, as
# a person would, until the patience is spent. A copy that comes late does no harm: it
# holds the same field's text.
#
# Ctrl+A and Ctrl+C go to whichever window is active when they arrive. A window that has
# closed since (a dialog whose last Return was handled late) would pass them to another
# one, where a C that came without its Ctrl once replaced a chart's age with "c". So the
# keys are sent only while the window that was active at the start still is, in one
# xdotool call; otherwise the read comes back empty, which no caller takes for a value.
#
# A command given (the field's key) is how the field is reached; it is run before each
# press of Ctrl+A and Ctrl+C, as a person whose copy brought nothing goes to the field
# again before pressing them again.
clipboard_text() {
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}
clipboard_filled() {
    [ -n "$(clipboard_text)" ]
}
clipboard_empty() {
    ! clipboard_filled
}
copied_text() {
    local window deadline=$((SECONDS + PATIENCE))
    window=$(xdotool getactivewindow 2>/dev/null) || return 0
    while true; do
        printf '' | timeout 5 xclip -selection clipboard >/dev/null 2>&1
        wait_until "$PATIENCE" clipboard_empty || fail "the clipboard could not be emptied"
        if ! is_active "$window"; then
            echo "note: the window to read from ($window) lost the keyboard before the read" >&2
            return 0
        fi
        [ $# -eq 0 ] || "$@"
        xdotool key --delay 15 --clearmodifiers "ctrl+$KEY_A" "ctrl+$KEY_C"
        wait_until 10 clipboard_filled && break
        [ $SECONDS -lt $deadline ] || break
        if [ -n "${TAKING_KEYS_YET:-}" ]; then
            echo "note: [$(xdotool getwindowname "$window" 2>/dev/null)] takes no keys yet" >&2
        else
            key_lost "Ctrl+C copied nothing from [$(xdotool getwindowname "$window" 2>/dev/null)]"
        fi
    done
    clipboard_text || true
}

expect_eq() {
    [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"
    echo "ok - $1: '$2'"
}

program_ended() {
    ! kill -0 "$APP_PID" 2>/dev/null
}

# Waits for the program to end and checks its exit code. The leak check of a
# sanitizer build runs at exit and may take seconds.
expect_exit_zero() {
    local code=0
    wait_until "$PATIENCE" program_ended || fail "the program is still running"
    wait "$APP_PID" || code=$?
    APP_PID=""
    expect_eq "exit code" "$code" "0"
}

# The Windows program's session under Wine, in a prefix of the test's own: an X server
# with its window manager, then the prefix. The program runs in a Russian locale, so
# that Windows' ANSI code page is 1251 as on the experts' PCs, unless WINE_LOCALE names
# another (en_US.UTF-8: an English PC, code page 1252); the X tools keep a locale this
# machine has, or xdotool's name patterns would not match Cyrillic.
WINE_LOCALE=${WINE_LOCALE:-ru_RU.UTF-8}
wine() {
    LC_ALL=$WINE_LOCALE command wine "$@"
}
start_wine() {
    export LC_ALL=C.UTF-8
    # The X server first: Wine's desktop process, started with the prefix, keeps the
    # display it found then. WINE_SCREEN sets its size.
    start_x "${WINE_SCREEN:-1280x800x24}"
    export WINEPREFIX="$E2E_TMP/wineprefix"
    mkdir -p "$WINEPREFIX"
    wineserver -p60 </dev/null >/dev/null 2>&1
    wine wineboot --init </dev/null >/dev/null 2>&1 || fail "the Wine prefix was not made"
    trap wine_cleanup EXIT
}
wine_cleanup() {
    local status=$?
    # -k only asks; -w waits until the server and its processes are gone, so that none
    # of them still writes into the prefix while it is removed.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    stop_print_queue
    e2e_cleanup "$status"
}

# Wine's windows: xdotool's --onlyvisible does not see them and its name patterns do
# not match their Cyrillic names, so every window's name is read and compared here;
# shown is what the X server says is viewable. window_titled wants the whole name.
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
window_titled() {
    local w
    for w in $(xdotool search --name . 2>/dev/null); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "$1" ]] && viewable "$w" && { echo "$w"; return 0; }
    done
    return 1
}
main_window_shown() {
    WINDOW=$(window_named "ОБЛАДАТЕЛЯ ЧЕРЕПА")
}

# A CUPS queue that writes PDF files (cups-pdf), made the default printer of what starts
# after this, Wine included: call it before start_wine, whose prefix takes the printers
# CUPS has when it is made. cupsd is shared with every other run (printqueue.sh).
session_print_queue() {
    start_print_queue "$1" || fail "the print queue could not be had (the reason is above)"
    # The default for this session only, not for the machine.
    export PRINTER=$PRINT_QUEUE
}

# Every command once: tooth 0 gets a status, a filling and caries, and the others one
# status each, in every quadrant; tooth 15 is a wisdom tooth and never counts. Ends in
# the age field.
mark_whole_chart() {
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
}

# The cells mark_whole_chart leaves, as chart_cells lists them.
whole_chart_cells() {
    local fdi
    for fdi in 11 12 13 14 15 16 17 18 21 22 23 24 25 26 27 28 31 32 33 34 35 36 37 38 41 42 43 44 45 46 47 48; do
        case $fdi in
            11) echo "$fdi [A] [Пб] [К]" ;;
            16) echo "$fdi [B] [] []" ;;
            42) echo "$fdi [C] [] []" ;;
            45) echo "$fdi [Ск] [] []" ;;
            48) echo "$fdi [Kс] [] []" ;;
            22) echo "$fdi [Кж] [] []" ;;
            25) echo "$fdi [Ф] [] []" ;;
            27) echo "$fdi [Пл] [] []" ;;
            31) echo "$fdi [Кр] [] []" ;;
            34) echo "$fdi [О] [] []" ;;
            37) echo "$fdi [Оу] [] []" ;;
            *) echo "$fdi [] [] []" ;;
        esac
    done
}

# A chart file's 32 teeth, one line each: FDI number, [status], [filling], [caries].
chart_cells() {
    tr -d '\r' <"$1" | awk -F'"' '
        /^        "[0-9][0-9]": \{/ { tooth = $2 }
        /^            "caries"/ { caries[tooth] = $4 }
        /^            "filling"/ { filling[tooth] = $4 }
        /^            "status"/ { status[tooth] = $4 }
        END { for (t in status) print t, "[" status[t] "]", "[" filling[t] "]", "[" caries[t] "]" }' | sort
}

# A chart file without the time it was saved: two saves of one chart give the same.
chart_without_time() {
    tr -d '\r' <"$1" | grep -v '^    "saved": '
}

# The Windows program under Wine, or the Linux one.
on_wine() {
    [[ $QUARNELIS == *.exe ]]
}
# "Сохранить карту как…" in the main window, the name typed into the platform's dialog.
save_chart_as() {
    activate "$WINDOW"
    keys ctrl+shift+s
    if on_wine; then
        through_dialog "Сохранить карту" "$(winepath -w "$1")"
    else
        wait_until "$PATIENCE" dialog_shown "Сохранить карту" || fail "no dialog \"Сохранить карту\""
        wait_until "$PATIENCE" is_active "$dialog" || fail "the save dialog did not get the keyboard"
        type_name "$1"
        return_until dialog_gone "Сохранить карту" || fail "the save dialog did not close"
    fi
    wait_until "$PATIENCE" file_complete "$1.zfchart" || fail "the chart was not saved to $1.zfchart"
    # Wine leaves the keyboard with no window once its dialog is gone.
    activate "$WINDOW"
}

# The age field reached with its key (Alt+V), then read, the key pressed again before
# each further try; and the age read by going back to the field from the first tooth
# (the age field is before it in the tab order). A key that does not reach the field
# leaves the focus where opening a chart puts it, on the first tooth, from which Ctrl+C
# copies nothing. The expert box has a key of its own too (Alt+E).
focus_age_field() {
    keys "alt+$KEY_V"
}
focus_expert_box() {
    keys "alt+$KEY_E"
}
age_field_reads() {
    [ "$(copied_text focus_age_field)" = "$1" ]
}
# Waits until the main window takes keys: its age field read until it shows $1. Wine
# shows a window active a moment before it takes keys, so a read that copies nothing
# here is noted but not counted as a lost key; once the age has been read, every key
# counts.
wait_until_taking_keys() {
    TAKING_KEYS_YET=1 wait_until "$PATIENCE" age_field_reads "$1"
}
age_shown() {
    keys shift+Tab
    copied_text
}
# Fails with the difference unless two chart files hold the same chart.
same_chart() {
    [ "$(chart_without_time "$1")" = "$(chart_without_time "$2")" ] ||
        fail "$3: $(diff <(chart_without_time "$1") <(chart_without_time "$2"))"
}

# Presses Return in a file dialog until the condition command holds. On a slow build the
# name's completion list may open in time to take the first Return, as it would from a
# person, who then presses it once more.
return_until() {
    local deadline=$((SECONDS + PATIENCE))
    keys Return
    until wait_until 10 "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        key_lost "Return in the file dialog did nothing"
        keys Return
    done
}

# The dialog with this whole title, shown by the program; sets dialog.
dialog=""
dialog_shown() {
    dialog=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$dialog" ]
}

# Whether the program shows a list or a menu of its own over its windows: a window that
# no window manager places (a tool tip is one too, but it takes no click).
popup_shown() {
    local w
    for w in $(program_windows); do
        # grep reads all, so that neither tool ends on a closed pipe.
        xwininfo -id "$w" 2>/dev/null | grep "Override Redirect State: yes" >/dev/null || continue
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep TOOLTIP >/dev/null || return 0
    done
    return 1
}

# A dialog has gone once neither it nor a list it opened is shown. The completion list of
# a file dialog's name field can still be up when Return has taken the dialog off the
# screen: Qt takes the list down after the dialog, and a program held up in between on
# a busy machine leaves it there, holding the mouse and the keyboard, while openbox
# already gives the keyboard to the main window. A click meant for the main window then
# closes the list instead and is lost, as the age field's click after Ctrl+O once was.
dialog_gone() {
    ! dialog_shown "$1" && ! popup_shown
}

# Selects the whole text of the focused name field of a file dialog: Ctrl+A in Qt's
# (winesession.sh has the Windows dialog's way).
select_name() {
    keys ctrl+a
}

# Types a name into the focused field of the file dialog and reads it back; a letter
# lost on a busy machine is typed again. The completion list opens and closes as the
# name grows, and keys that reach it as it closes can go to the list instead of the
# field: the name then stops at the folder the list showed, and Return opens that folder
# instead of accepting the name.
type_name() {
    local try
    for try in 1 2 3; do
        select_name
        xdotool type --delay 5 "$1"
        [ "$(copied_text select_name)" = "$1" ] && return 0
        key_lost "the name typed into the file dialog reads '$(copied_text select_name)', not '$1'"
    done
    fail "the file dialog's name field reads '$(copied_text select_name)', not '$1'"
}

# Saving the page through the preview's save dialog under a typed name (and a screenshot
# of the dialog, when named). The name is typed only once the dialog has the keyboard;
# the caller waits for the file it expects.
save_page_as() {
    press_until "$PREVIEW" ctrl+s dialog_shown "Сохранить страницу" || fail "no save dialog"
    wait_until "$PATIENCE" is_active "$dialog" || fail "the save dialog did not get the keyboard"
    type_name "$1"
    [ -z "${2:-}" ] || import -window root "$2"
    return_until dialog_gone "Сохранить страницу" || fail "the save dialog did not close"
}

# The main window's caption.
caption() {
    xdotool getwindowname "$WINDOW"
}
caption_is() {
    [ "$(caption)" = "$1" ]
}

# With the chart file $E2E_TMP/$1 open and its chart saved (the whole chart of
# mark_whole_chart): a mark, F9 on the first tooth, is shown in the caption, and Ctrl+S
# saves it to that file without a dialog. With E2E_KEEP set, the screen with the marked
# caption is kept in the picture named $2.
ctrl_s_saves_the_open_chart() {
    local name=$1 shot=$2
    keys F9
    wait_until "$PATIENCE" caption_is "$name* — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ||
        fail "the caption with an unsaved mark is '$(caption)'"
    [ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/$shot"
    keys ctrl+s
    wait_until "$PATIENCE" caption_is "$name — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" ||
        fail "Ctrl+S did not save the open chart: the caption is '$(caption)'"
    window_manager_caught_up
    dialog_shown "Сохранить карту" && fail "Ctrl+S on an open chart showed the save dialog"
    [ "$(chart_cells "$E2E_TMP/$name" | head -n1)" = "11 [Кр] [Пб] [К]" ] ||
        fail "Ctrl+S did not write the mark: $(chart_cells "$E2E_TMP/$name" | head -n1)"
    echo "ok - Ctrl+S saved the mark to $name without a dialog"
}

# "Новая карта" with nothing unsaved: no question, and the window as it starts, with the
# caption $1 it had then and the age 0.
ctrl_n_starts_anew() {
    keys ctrl+n
    wait_until "$PATIENCE" caption_is "$1" || fail "the caption after Ctrl+N is '$(caption)', not '$1'"
    wait_until "$PATIENCE" age_field_reads 0 || fail "the age of a new chart reads '$(copied_text)', not 0"
    echo "ok - Ctrl+N: the caption and the age as at start"
}

# Alt+X over a change not saved in the open chart file $1 asks whether to save it: Esc
# keeps the window (which then asks again), Return saves the change and ends the program.
save_question() {
    activate "$WINDOW"
    keys "alt+$KEY_X"
    wait_until "$PATIENCE" dialog_shown "ЗУБНАЯ ФОРМУЛА" || fail "Alt+X over a change not saved in $1 asked nothing"
    wait_until "$PATIENCE" is_active "$dialog" || fail "the question did not get the keyboard"
}
alt_x_asks_to_save() {
    save_question "$1"
    keys Escape
    wait_until "$PATIENCE" dialog_gone "ЗУБНАЯ ФОРМУЛА" || fail "Esc did not close the question"
    caption_is "$1* — ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА" || fail "after Esc the caption is '$(caption)'"
    save_question "$1"
    keys Return
    expect_exit_zero
    echo "ok - Alt+X over a change not saved: Esc kept the window, Return saved it and ended"
}
