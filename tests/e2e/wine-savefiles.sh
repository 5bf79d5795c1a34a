#!/usr/bin/env bash
# Saving over a file the expert already has, onto a drive that is full and over a page
# another program has open, with the
# Windows program under Wine and the Windows file dialog: the dialog adds the extension
# and does not ask; the program asks once, about the file it really writes ("Нет", the
# default, leaves the file untouched). On the full drive (a tmpfs, reached through Z:
# as a USB stick is through E:) the chart and the page fail with a message, and the old
# file stays byte for byte with no temporary file beside it; so does the page held open.
#
# The full drive is a tmpfs mounted for the run, so the test runs as root.
source "$(dirname "$0")/x11session.sh"
source "$(dirname "$0")/winesession.sh"
QUARNELIS=$1
TITLE="ЗУБНАЯ ФОРМУЛА"

start_wine

FULL="$E2E_TMP/stick"
mount_small_disk "$FULL"

# The program's message box, the only one; sets BOX.
BOX=""
box_shown() {
    dialog_shown "$TITLE" && BOX=$dialog
}
box_gone() {
    ! viewable "$BOX"
}
boxes() {
    local w count=0
    for w in $(xdotool search --name . 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$TITLE" ] && viewable "$w" && count=$((count + 1))
    done
    echo "$count"
}
# Waits for the message box and checks that it says this line; Ctrl+C copies a message
# box's text on Windows. With E2E_KEEP set the screen is kept in the picture named.
box_says() {
    local what=$1 expected=$2 shot=${3:-} text
    wait_until "$PATIENCE" box_shown || fail "no message box captioned $TITLE: $what"
    activate "$BOX"
    [ "$(boxes)" -eq 1 ] || fail "more than one message box at once: $what"
    if [ -n "$shot" ] && [ -n "${E2E_KEEP:-}" ]; then import -window root "$E2E_KEEP/$shot"; fi
    text=$(copied_text | tr -d '\r')
    grep -qxF -- "$expected" <<<"$text" || fail "$what: the box says '$text', not '$expected'"
    echo "ok - $what: '$expected'"
}
answer() {
    keys "$@"
    wait_until "$PATIENCE" box_gone || fail "the message box is still shown after $*"
}

# The save dialog of a window, the name typed into it without its extension.
save_as() {
    local owner=$1 caption=$2 name=$3
    if [ "$owner" = "$PREVIEW" ]; then
        press_until "$PREVIEW" ctrl+s dialog_shown "$caption" || fail "Ctrl+S in the preview opened no dialog"
    else
        activate "$owner"
        keys ctrl+shift+s               # "Сохранить карту как…": always the dialog
    fi
    through_dialog "$caption" "$(winepath -w "$name")"
}

keep() {
    cp -p "$1" "$E2E_TMP/kept"
}
expect_kept() {
    cmp -s "$E2E_TMP/kept" "$1" || fail "$2: $1 has changed"
    echo "ok - $2: $1 byte for byte as it was"
}
no_temporary_file() {
    local left
    left=$(find "$1" -maxdepth 1 -name '.~quarnelis-*')
    [ -z "$left" ] || fail "a temporary file was left behind: $left"
}
replace_question() {
    printf 'Файл «%s» уже существует. Заменить его?' "$(winepath -w "$1")"
}

start_wine_program 0
keys F1
save_as "$WINDOW" "Сохранить карту" "$E2E_TMP/case1"
wait_until "$PATIENCE" file_complete "$E2E_TMP/case1.zfchart" || fail "the chart was not saved to case1.zfchart"
[ "$(boxes)" -eq 0 ] || fail "a new file was asked about"
activate "$WINDOW"
echo "ok - saved as a new file without a question"

# Over the file, typed without its extension: one question, and "Нет" keeps it.
keys F2
keep "$E2E_TMP/case1.zfchart"
save_as "$WINDOW" "Сохранить карту" "$E2E_TMP/case1"
box_says "question for case1" "$(replace_question "$E2E_TMP/case1.zfchart")" wine-replace-question.png
answer Return
expect_kept "$E2E_TMP/case1.zfchart" "declined with Return"
no_temporary_file "$E2E_TMP"

# The full drive: a chart and a page on it, then filled to the last block.
cp "$E2E_TMP/case1.zfchart" "$FULL/case2.zfchart"
open_preview
save_as "$PREVIEW" "Сохранить страницу" "$E2E_TMP/act"
wait_until "$PATIENCE" file_complete "$E2E_TMP/act.pdf" || fail "the page was not saved to act.pdf"
cp "$E2E_TMP/act.pdf" "$FULL/act.pdf" || fail "the page does not fit on the small drive"
if dd if=/dev/zero of="$FULL/filler" bs=1k 2>/dev/null; then
    fail "the small drive did not fill up"
fi

full_drive() {
    local owner=$1 caption=$2 final=$3 message=$4
    keep "$final"
    save_as "$owner" "$caption" "${final%.*}"
    box_says "question on the full drive" "$(replace_question "$final")"
    answer Tab Return
    box_says "message on the full drive" "$message" wine-full-disk-error.png
    answer Return
    activate "$owner"
    expect_kept "$final" "full drive"
    no_temporary_file "$FULL"
}
full_drive "$WINDOW" "Сохранить карту" "$FULL/case2.zfchart" \
    "Карта не сохранена в файл «$(winepath -w "$FULL/case2.zfchart")»: на диске нет свободного места; прежний файл не изменён."
full_drive "$PREVIEW" "Сохранить страницу" "$FULL/act.pdf" \
    "Страница не сохранена в файл «$(winepath -w "$FULL/act.pdf")»: на диске нет свободного места; прежний файл не изменён."

# A page a viewer has open, shared for reading alone (the tests' file-holder.exe): the
# save goes on trying for a moment, then says that another program has the file, and
# leaves it as it was.
[ -n "${FILE_HOLDER:-}" ] || fail "FILE_HOLDER (file-holder.exe) is not set"
keep "$E2E_TMP/act.pdf"
coproc HOLDER { wine "$FILE_HOLDER" "$(winepath -w "$E2E_TMP/act.pdf")" 2>/dev/null; }
holder_says() {
    local said=""
    IFS= read -r -t "$PATIENCE" said <&"${HOLDER[0]}" || true
    [ "${said%$'\r'}" = "$1" ] || fail "the holder said '$said', not '$1'"
}
holder_says held
save_as "$PREVIEW" "Сохранить страницу" "$E2E_TMP/act"
box_says "question for a page held open" "$(replace_question "$E2E_TMP/act.pdf")"
answer Tab Return
box_says "message for a page held open" \
    "Страница не сохранена в файл «$(winepath -w "$E2E_TMP/act.pdf")»: файл открыт в другой программе; прежний файл не изменён." \
    wine-held-file.png
answer Return
activate "$PREVIEW"
expect_kept "$E2E_TMP/act.pdf" "held open"
no_temporary_file "$E2E_TMP"
echo >&"${HOLDER[1]}"
holder_says "let go"

# The open chart, case1.zfchart, still has F2 not saved: Alt+X asks, and the second
# button, Discard, ends the program with the file as it was.
keep "$E2E_TMP/case1.zfchart"
save_question case1.zfchart
keys Tab Return
expect_exit_zero
expect_kept "$E2E_TMP/case1.zfchart" "not saved at the end"
