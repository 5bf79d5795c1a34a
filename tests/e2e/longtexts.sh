#!/usr/bin/env bash
# An expert with a long double name and a bureau with a long title, in Russian: the page
# saved as PDF through the file dialog holds every word of both; a name
# with an extension the preview does not write is refused in a message captioned with
# the program's title, and nothing is written; a name without one is saved as PDF.
source "$(dirname "$0")/x11session.sh"

TITLE='ГБУЗ «Бюро судебно-медицинской экспертизы Департамента здравоохранения города Москвы»'
EXPERT='Константинопольская-Старомонастырская А.В.'
mkdir -p "$E2E_TMP/xdg/Velkor"
cat > "$E2E_TMP/xdg/Velkor/Quarnelis.conf" <<CONF
[General]
Name1=$EXPERT
Name2=Сидоров, С.С. "старший"
Title=$TITLE
CONF
export XDG_CONFIG_DIRS="$E2E_TMP/xdg"

# The program speaks Russian (Qt takes the interface language from LANGUAGE) in a locale
# this machine surely has, which the X tools need as well.
cat > "$E2E_TMP/quarnelis-ru" <<SCRIPT
#!/bin/sh
LANGUAGE=ru exec "$1"
SCRIPT
chmod +x "$E2E_TMP/quarnelis-ru"
QUARNELIS="$E2E_TMP/quarnelis-ru"
SHOTS=${E2E_KEEP:-$E2E_TMP}

start_x 1280x800x24
start_program
keys F1 F11 Tab
import -window "$WINDOW" "$SHOTS/focused-tooth.png"

open_preview

# A name the preview does not write: a message, captioned with the program's title.
save_page_as "$E2E_TMP/page.doc" "$SHOTS/save-dialog.png"
MESSAGE=""
message_shown() {
    MESSAGE=$(other_window "$WINDOW" "$PREVIEW")
}
wait_until 20 message_shown || fail "no message for a name ending in .doc"
wait_until 10 is_active "$MESSAGE" || fail "the message did not get the keyboard"
import -window root "$SHOTS/message.png"
expect_eq "caption of the message" "$(xdotool getwindowname "$MESSAGE")" "ЗУБНАЯ ФОРМУЛА"
text=$(copied_text)
[[ $text == *"page.doc"* ]] || fail "the message does not name the file: $text"
keys Return
message_gone() {
    ! window_shown "$MESSAGE"
}
wait_until 10 message_gone || fail "Return did not close the message"
[ ! -e "$E2E_TMP/page.doc" ] || fail "page.doc was written"
echo "ok - page.doc refused and not written"

# No extension: PDF, the type the dialog offers first.
save_page_as "$E2E_TMP/page"
wait_until 30 file_complete "$E2E_TMP/page.pdf" || fail "the page was not saved to page.pdf"
pdftotext -raw "$E2E_TMP/page.pdf" "$E2E_TMP/pdf.txt"
printed=$(tr -d ' \n' < "$E2E_TMP/pdf.txt")
for text in "$TITLE" "$EXPERT"; do
    [[ $printed == *"${text// /}"* ]] || fail "the PDF lacks '$text': $(cat "$E2E_TMP/pdf.txt")"
done
echo "ok - the PDF holds the whole title and the whole name"
pages=$(pdfinfo "$E2E_TMP/page.pdf" | awk '/^Pages:/ {print $2}')
expect_eq "pages in the PDF" "$pages" "1"

activate "$WINDOW"
keys "alt+$KEY_X"
expect_exit_zero
if [ -n "${E2E_KEEP:-}" ]; then cp "$E2E_TMP"/page.pdf "$E2E_KEEP"/; fi
