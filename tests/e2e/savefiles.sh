#!/usr/bin/env bash
# Saving over a file the expert already has, and onto a disk that is full, through Qt's
# own file dialogs: the chart with "Сохранить карту как…" (Ctrl+Shift+S) and the page from the preview, under Cyrillic
# names typed without their extension (and with it). The program asks once, about the
# name it really writes; "Нет" (Return, Esc) leaves the file untouched and "Да" replaces
# it. On a full disk it says so, keeps the old file byte for byte, leaves no half-written
# or temporary file behind, and does not make an empty file under a new name.
#
# The full disk is a tmpfs mounted for the run, so the test runs as root.
source "$(dirname "$0")/x11session.sh"

# xdotool's name patterns and Qt's file names need a UTF-8 locale.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8

# The message boxes' buttons are Qt's own, "Да" and "Нет" only when Qt speaks Russian
# (it takes the interface language from LANGUAGE).
cat >"$E2E_TMP/quarnelis-ru" <<SCRIPT
#!/bin/sh
LANGUAGE=ru exec "$(realpath "$1")"
SCRIPT
chmod +x "$E2E_TMP/quarnelis-ru"
QUARNELIS="$E2E_TMP/quarnelis-ru"
# No settings file: a long title from this machine's settings would not fit the page, and
# the preview would warn about it before every save.
export XDG_CONFIG_DIRS="$E2E_TMP/no-settings"

TITLE="ЗУБНАЯ ФОРМУЛА"
CHART_DIALOG="Сохранить карту"
PAGE_DIALOG="Сохранить страницу"
CHART="$E2E_TMP/дело 12-345"
PAGE="$E2E_TMP/акт"

# The full disk, a USB stick as experts use them.
FULL="$E2E_TMP/флешка"
mount_small_disk "$FULL"

# The windows the program shows, by name, for a failure message.
shown_windows() {
    local w
    for w in $(xdotool search --onlyvisible --class quarnelis 2>/dev/null); do
        printf '[%s] ' "$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}

# The program's windows with this whole title, one id a line.
windows_titled() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

# The file dialog has closed, or shows a question of its own over itself: Qt asks under
# the dialog's caption.
file_dialog_left() {
    [ "$(windows_titled "$1" | wc -l)" -ne 1 ]
}

# Presses Return in the file dialog until it has closed. A Return taken by the name's
# completion list leaves it open; a Return not yet handled on a slow machine does too,
# and pressing again then would answer the question that follows. So it is pressed again
# only once the dialog has answered a later key (the name read back), which proves the
# first Return handled and gone.
leave_file_dialog() {
    local caption=$1 name=$2 deadline=$((SECONDS + PATIENCE))
    keys Return
    until wait_until 10 file_dialog_left "$caption"; do
        [ $SECONDS -lt $deadline ] || break
        if is_active "$FILE_DIALOG" && [ "$(copied_text)" = "$name" ] && is_active "$FILE_DIALOG"; then
            keys Return
        fi
    done
    case $(windows_titled "$caption" | wc -l) in
    0) ;;
    1) fail "the dialog \"$caption\" did not close" ;;
    *) fail "the dialog \"$caption\" asked on its own whether to replace the file, before the program did" ;;
    esac
}

# The key that always asks for a name: "Сохранить карту как…" in the main window
# (whose Ctrl+S saves an open chart without a dialog), Ctrl+S in the preview.
save_key() {
    if [ "$1" = "$WINDOW" ]; then echo ctrl+shift+s; else echo ctrl+s; fi
}

# The save key in the window, the name typed into the dialog, Return; the dialog is gone after.
FILE_DIALOG=""
save_as() {
    local owner=$1 caption=$2 name=$3
    press_until "$owner" "$(save_key "$owner")" dialog_shown "$caption" ||
        fail "$(save_key "$owner") did not open the dialog \"$caption\"; shown: $(shown_windows)"
    FILE_DIALOG=$dialog
    wait_until "$PATIENCE" is_active "$FILE_DIALOG" || fail "the dialog \"$caption\" did not get the keyboard"
    type_name "$name"
    leave_file_dialog "$caption" "$name"
}

# The program's message box, the only one; sets BOX.
BOX=""
box_shown() {
    BOX=$(windows_titled "$TITLE" | head -n1)
    [ -n "$BOX" ]
}
box_gone() {
    ! window_shown "$BOX"
}

# Waits for the message box and checks its text. A triple click on the text selects it
# all, and Ctrl+C copies it, as a person copies a message on Linux; a triple click that a
# busy X server took for a double and a single click is made again. With E2E_KEEP set,
# the screen is kept in the picture named, the first time, before the text is selected.
box_says() {
    local what=$1 expected=$2 shot=${3:-} text="" try
    wait_until "$PATIENCE" box_shown || fail "no message box captioned $TITLE: $what; shown: $(shown_windows)"
    wait_until "$PATIENCE" is_active "$BOX" || fail "the message box did not get the keyboard: $what"
    [ "$(windows_titled "$TITLE" | wc -l)" -eq 1 ] || fail "more than one message box at once: $what"
    if [ -n "$shot" ] && [ -n "${E2E_KEEP:-}" ] && [ ! -e "$E2E_KEEP/$shot" ]; then
        import -window root "$E2E_KEEP/$shot"
    fi
    for try in 1 2 3; do
        xdotool mousemove --window "$BOX" 80 22 click --repeat 3 --delay 40 1
        text=$(copied_text)
        [ "$text" = "$expected" ] && break
    done
    expect_eq "$what" "$text" "$expected"
}

# Answers the message box with keys and waits until it has gone.
answer() {
    keys "$@"
    wait_until "$PATIENCE" box_gone || fail "the message box is still shown after $*"
}

# Opens the window's save dialog and cancels it: the window takes keys again, so it has
# done all that the last answer asked of it, and no further box stands in the way.
owner_idle() {
    local owner=$1 caption=$2 shown
    press_until "$owner" "$(save_key "$owner")" dialog_shown "$caption" ||
        fail "the window does not take $(save_key "$owner") after the answer; shown: $(shown_windows)"
    shown=$dialog
    [ -z "$(windows_titled "$TITLE")" ] || fail "a further message box came after the answer"
    wait_until "$PATIENCE" is_active "$shown" || fail "the dialog \"$caption\" did not get the keyboard"
    keys Escape
    wait_until "$PATIENCE" dialog_gone "$caption" || fail "Esc did not close the dialog \"$caption\""
    wait_until "$PATIENCE" is_active "$owner" || fail "the window did not get the keyboard back"
}

replace_question() {
    printf 'Файл «%s» уже существует. Заменить его?' "$1"
}

no_temporary_file() {
    local left
    left=$(find "$1" -maxdepth 1 -name '.~quarnelis-*')
    [ -z "$left" ] || fail "a temporary file was left behind: $left"
}

# Keeps a copy of a file and its inode number, to tell later that it was not touched:
# a file written anew through a temporary file has a new inode even with the same bytes.
keep() {
    cp -p "$1" "$E2E_TMP/kept"
    stat -c %i "$1" >"$E2E_TMP/kept.inode"
}
expect_kept() {
    cmp -s "$E2E_TMP/kept" "$1" || fail "$2: $1 has changed"
    [ "$(stat -c %i "$1")" = "$(cat "$E2E_TMP/kept.inode")" ] || fail "$2: $1 was written anew"
    echo "ok - $2: $1 byte for byte as it was"
}

# An existing file, asked about once under the name typed (with or without the
# extension) and declined with each answer that means "Нет".
declined() {
    local owner=$1 caption=$2 final=$3 typed answer
    keep "$final"
    for typed in "${final%.*}|Return" "$final|Escape"; do
        answer=${typed#*|}
        typed=${typed%|*}
        save_as "$owner" "$caption" "$typed"
        box_says "question for '${typed##*/}'" "$(replace_question "$final")" replace-question-linux.png
        answer "$answer"
        owner_idle "$owner" "$caption"
        expect_kept "$final" "declined with $answer"
        no_temporary_file "$(dirname "$final")"
    done
}

# A save onto the full disk: the question first when the file exists ("Да"), then the
# message why nothing was saved; the old file as it was, or no file at all.
fails_on_full_disk() {
    local owner=$1 caption=$2 final=$3 message=$4
    local existed=""
    if [ -e "$final" ]; then
        existed=1
        keep "$final"
        message="$message; прежний файл не изменён"
    fi
    save_as "$owner" "$caption" "${final%.*}"
    if [ -n "$existed" ]; then
        box_says "question for the file on the full disk" "$(replace_question "$final")"
        answer Tab Return
    fi
    box_says "message for a full disk" "$message." full-disk-error-linux.png
    answer Return
    owner_idle "$owner" "$caption"
    if [ -n "$existed" ]; then
        expect_kept "$final" "full disk"
    else
        [ ! -e "$final" ] || fail "a file was left under the new name on the full disk: $(ls -l "$final")"
        echo "ok - full disk: no file under the new name ${final##*/}"
    fi
    no_temporary_file "$FULL"
}

chart_age_is() {
    grep -qxF "    \"age\": \"$2\"," "$1"
}

start_x 1280x800x24
# A Russian expert's keyboard, Latin first and Cyrillic second. xdotool then finds the
# Cyrillic letters of the names on the keyboard; without them it remaps a spare key for
# each letter, and the program, reading some with the map before, loses them.
use_layout us,ru
start_program

# The chart saved under a new name: no question.
mark_whole_chart
age=$(copied_text)
save_as "$WINDOW" "$CHART_DIALOG" "$CHART"
wait_until "$PATIENCE" file_complete "$CHART.zfchart" || fail "the chart was not saved; shown: $(shown_windows)"
chart_age_is "$CHART.zfchart" "$age" || fail "the saved chart lacks the age $age"
echo "ok - saved as a new file: $CHART.zfchart"

# One more mark, so that any write over the file would change its bytes: from the age
# field back to tooth 30 (Оу), A, and forward to the age field again.
activate "$WINDOW"
keys "shift+Tab*2" F1 "Tab*2"
new_age=$(copied_text)
[ -n "$new_age" ] && [ "$new_age" != "$age" ] || fail "the age did not change with F1 on tooth 30: '$new_age'"

declined "$WINDOW" "$CHART_DIALOG" "$CHART.zfchart"

# "Да" (Tab to it, Return) replaces the file.
save_as "$WINDOW" "$CHART_DIALOG" "$CHART"
box_says "question for 'дело 12-345' again" "$(replace_question "$CHART.zfchart")"
answer Tab Return
wait_until "$PATIENCE" chart_age_is "$CHART.zfchart" "$new_age" ||
    fail "\"Да\" did not replace the chart: $(grep '"age"' "$CHART.zfchart")"
owner_idle "$WINDOW" "$CHART_DIALOG"
no_temporary_file "$E2E_TMP"
echo "ok - \"Да\" replaced the chart, now with the age $new_age"

# The page, saved from the preview as PDF, the type the dialog offers first.
open_preview
save_as "$PREVIEW" "$PAGE_DIALOG" "$PAGE"
wait_until "$PATIENCE" file_complete "$PAGE.pdf" || fail "the page was not saved; shown: $(shown_windows)"
echo "ok - page saved as a new file: $PAGE.pdf"
declined "$PREVIEW" "$PAGE_DIALOG" "$PAGE.pdf"

# The full disk: a chart and a page on it, then filled to the last block.
cp "$CHART.zfchart" "$PAGE.pdf" "$FULL/" || fail "the files do not fit on the small disk"
if dd if=/dev/zero of="$FULL/filler" bs=1k 2>/dev/null; then
    fail "the small disk did not fill up"
fi
[ "$(df --output=avail "$FULL" | tail -n1 | tr -d ' ')" = 0 ] || fail "the small disk is not full: $(df -k "$FULL")"

fails_on_full_disk "$WINDOW" "$CHART_DIALOG" "$FULL/дело 12-345.zfchart" \
    "Карта не сохранена в файл «$FULL/дело 12-345.zfchart»: на диске нет свободного места"
fails_on_full_disk "$WINDOW" "$CHART_DIALOG" "$FULL/дело 12-346.zfchart" \
    "Карта не сохранена в файл «$FULL/дело 12-346.zfchart»: на диске нет свободного места"
fails_on_full_disk "$PREVIEW" "$PAGE_DIALOG" "$FULL/акт.pdf" \
    "Страница не сохранена в файл «$FULL/акт.pdf»: на диске нет свободного места"
fails_on_full_disk "$PREVIEW" "$PAGE_DIALOG" "$FULL/акт 2.pdf" \
    "Страница не сохранена в файл «$FULL/акт 2.pdf»: на диске нет свободного места"

activate "$WINDOW"
keys "alt+$KEY_X"
expect_exit_zero
