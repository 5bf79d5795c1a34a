#!/usr/bin/env bash
# An expert with a long double name and a bureau with a long title, in Russian: the page
# saved as PDF through the file dialog holds every word of both. A name that ends in
# another program's extension is no reason to refuse: it gets the chosen type's.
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

# Another program's extension: the PDF's is added, the type the dialog offers first.
save_page_as "$E2E_TMP/page.doc" "$SHOTS/save-dialog.png"
wait_until "$PATIENCE" file_complete "$E2E_TMP/page.doc.pdf" || fail "the page was not saved to page.doc.pdf"
[ ! -e "$E2E_TMP/page.doc" ] || fail "page.doc was written"
echo "ok - page.doc saved as page.doc.pdf"
pdftotext -raw "$E2E_TMP/page.doc.pdf" "$E2E_TMP/pdf.txt"
printed=$(tr -d ' \n' < "$E2E_TMP/pdf.txt")
for text in "$TITLE" "$EXPERT"; do
    [[ $printed == *"${text// /}"* ]] || fail "the PDF lacks '$text': $(cat "$E2E_TMP/pdf.txt")"
done
echo "ok - the PDF holds the whole title and the whole name"
pages=$(pdfinfo "$E2E_TMP/page.doc.pdf" | awk '/^Pages:/ {print $2}')
expect_eq "pages in the PDF" "$pages" "1"

activate "$WINDOW"
keys "alt+$KEY_X"
expect_exit_zero
if [ -n "${E2E_KEEP:-}" ]; then cp "$E2E_TMP"/page.doc.pdf "$E2E_KEEP"/; fi
