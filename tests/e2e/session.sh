#!/usr/bin/env bash
# A whole case as an expert works it: the settings name the experts and the title,
# every command marks a tooth somewhere in the four quadrants, the age is read, the
# page is previewed and saved as text and as PDF through the file dialog, the About
# box is shown and closed, and the program is closed while the preview is still open.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

mkdir -p "$E2E_TMP/xdg/Velkor"
cat > "$E2E_TMP/xdg/Velkor/Quarnelis.conf" <<'CONF'
[General]
Name1=Смирнова А.В.
Name2=Орлов Д.К.
Name3=Зайцев П.П.
Name4=Белова Е.Н.
Title=Бюро судебно-медицинской экспертизы * отдел 7
CONF
export XDG_CONFIG_DIRS="$E2E_TMP/xdg"

start_x 1280x800x24
start_program

# Clicks a point of the main window, in the window's own pixels.
click_main() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
}

mark_whole_chart
expect_eq "age of the whole chart" "$(copied_text)" "53.32"

# The About box: shown by its tool button, closed with Enter.
click_main 55 43
ABOUT=$(timeout "$PATIENCE" xdotool search --sync --onlyvisible --name "О программе" | head -n1) || fail "no About box"
wait_until "$PATIENCE" is_active "$ABOUT" || fail "the About box did not get the keyboard"
keys Return
about_closed() {
    ! xdotool search --onlyvisible --name "О программе" >/dev/null 2>&1
}
wait_until "$PATIENCE" about_closed || fail "the About box is still open"
echo "ok - About box shown and closed ($ABOUT)"

# "Печать" opens the preview.
open_preview
wait_until "$PATIENCE" is_active "$PREVIEW" || fail "the preview did not get the keyboard"
import -window root "$E2E_TMP/preview.png"
echo "ok - preview open"

# Saves the page and waits until the file is whole.
save_page() {
    save_page_as "$1"
    wait_until "$PATIENCE" file_complete "$1" || fail "the page was not saved to $1"
}
save_page "$E2E_TMP/page.txt"
save_page "$E2E_TMP/page.pdf"

# What the chart holds must be on the page, in both files.
pdftotext -layout "$E2E_TMP/page.pdf" "$E2E_TMP/pdf.txt"
for file in page.txt pdf.txt; do
    for text in "Бюро судебно-медицинской экспертизы * отдел 7" "Смирнова А.В." "53.32" \
        "Пб" "Ск" "Kс" "Кж" "Ф" "Пл" "Кр" "Оу"; do
        grep -qF -- "$text" "$E2E_TMP/$file" || fail "$file lacks '$text'"
    done
    grep -qF "Fio" "$E2E_TMP/$file" && fail "$file shows the design caption Fio"
    echo "ok - $file holds the title, the expert, the age and the marks"
done
pages=$(pdfinfo "$E2E_TMP/page.pdf" | awk '/^Pages:/ {print $2}')
expect_eq "pages in the PDF" "$pages" "1"

# Closing the main window while the preview is open ends the program.
activate "$WINDOW"
keys "alt+$KEY_X"
expect_exit_zero
if [ -n "${E2E_KEEP:-}" ]; then cp "$E2E_TMP"/preview.png "$E2E_TMP"/page.* "$E2E_KEEP"/; fi
