#!/usr/bin/env bash
# "Поиск совпадений" as an expert uses it, the Linux program or the Windows one under
# Wine: a register filled beforehand from ante-mortem chart files with --import, the
# remains' chart typed from the keyboard and filed, Ctrl+F; the list read from its table
# (the true record first, the record with a filling the remains lack left out), the true
# record compared tooth by tooth, its report printed through the preview to PDF and read
# back with pdftotext, and Enter opening the true record's chart. With E2E_KEEP set,
# the screens are kept as compare-*.png (wine-compare-*.png under Wine).
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
[[ $QUARNELIS != *.exe ]] || source "$(dirname "$0")/winesession.sh"
source "$(dirname "$0")/registersteps.sh"

REGISTER_FILE=$E2E_TMP/register.sqlite
start_register_session
register_settings RegisterFile "$(native_path "$REGISTER_FILE")"

# A chart file as another bureau's program would have written it: the file $1, an
# ante-mortem chart of case $2, the missing person $3 $4 born in $5, untreated teeth but
# for the marks after it ("16:Кж", "26:Пб", "11:К").
ante_mortem_file() {
    local file=$1 number=$2 surname=$3 given=$4 born=$5 fdi mark cells row
    shift 5
    {
        printf '{\n    "format": "quarnelis-chart",\n    "version": 2,\n'
        printf '    "saved": "2026-03-02T09:15:00Z",\n    "age": "0",\n    "expert": "Орлов Д.К.",\n'
        printf '    "case": {\n        "kind": "antemortem",\n        "case_number": "%s",\n' "$number"
        printf '        "appendix_number": "",\n        "conclusion_number": "",\n'
        printf '        "surname": "%s",\n        "given_name": "%s",\n        "patronymic": "",\n' "$surname" "$given"
        printf '        "birth_year": %s,\n        "birth_date": "",\n        "missing_on": "2020-03-01",\n' "$born"
        printf '        "examined_on": "",\n        "source": "",\n        "source_date": "",\n        "notes": ""\n    },\n'
        printf '    "unknown_teeth": [],\n    "teeth": {\n'
        for fdi in 11 12 13 14 15 16 17 18 21 22 23 24 25 26 27 28 31 32 33 34 35 36 37 38 41 42 43 44 45 46 47 48; do
            cells=("" "" "")
            for mark in "$@"; do
                [ "${mark%%:*}" = "$fdi" ] || continue
                case ${mark#*:} in
                Пб) row=1 ;;
                К) row=2 ;;
                *) row=0 ;;
                esac
                cells[row]=${mark#*:}
            done
            printf '        "%s": { "status": "%s", "filling": "%s", "caries": "%s" }' "$fdi" "${cells[@]}"
            [ "$fdi" = 48 ] && printf '\n' || printf ',\n'
        done
        printf '    }\n}\n'
    } >"$file"
}

# The missing persons: the true owner of the remains (a yellow-metal crown on 16, a
# filling on 26); one without the filling (made after he went missing: explainable); one
# with a filling on 11 as well, which the remains have not (excluded); a child, whose
# age cannot be the remains'. And a chart of remains from a first-version file, which
# takes its case number from the file's name and is never a candidate.
mkdir "$E2E_TMP/charts"
ante_mortem_file "$E2E_TMP/charts/am-1.zfchart" "АМ-1" "Иванов" "Иван" 1980 16:Кж 26:Пб
ante_mortem_file "$E2E_TMP/charts/am-2.zfchart" "АМ-2" "Петров" "Пётр" 1980 16:Кж
ante_mortem_file "$E2E_TMP/charts/am-3.zfchart" "АМ-3" "Сидоров" "Сидор" 1978 11:Пб 16:Кж 26:Пб
ante_mortem_file "$E2E_TMP/charts/am-4.zfchart" "АМ-4" "Кузнецов" "Кузьма" 2015
cp "$(dirname "$0")/../chart/data/v1-chart.zfchart" "$E2E_TMP/charts/pm-1.zfchart"

# Filed from the command line, without a window.
imported=0
if on_wine; then
    wine "$QUARNELIS" --import "$(native_path "$E2E_TMP/charts")" --register "$(native_path "$REGISTER_FILE")" \
        </dev/null >"$E2E_TMP/import.log" 2>&1 || imported=$?
else
    "$QUARNELIS" --import "$E2E_TMP/charts" --register "$REGISTER_FILE" </dev/null >"$E2E_TMP/import.log" 2>&1 || imported=$?
fi
expect_eq "the import's exit status" "$imported" "0"
grep -qxF "Итого: принято 5, не принято 0." <(tr -d '\r' <"$E2E_TMP/import.log") ||
    fail "the import's summary: $(cat "$E2E_TMP/import.log")"
expect_eq "the charts filed, by kind" \
    "$(in_register "SELECT kind || ' ' || case_number FROM charts ORDER BY kind, case_number" | tr '\n' ' ')" \
    "antemortem АМ-1 antemortem АМ-2 antemortem АМ-3 antemortem АМ-4 postmortem pm-1 "

start_copy WINDOW APP_PID

# The remains, typed from the first tooth as the tab order walks the teeth (11 … 18,
# 41 … 48, 21 … 28, 31 … 38): Кж on 16, nothing known of 48, Пб on 26.
activate "$WINDOW"
keys Tab*5 F6 Tab*10 ctrl+F12 Tab*6 F11
# Their case (Ctrl+I, "Сведения о деле…"): the number, and past the appendix's and the
# conclusion's numbers the day they were examined, which bounds the age of whoever they
# were from above.
keys ctrl+i
wait_for_window "Сведения о деле"
type_over "17/2026"
keys Tab*3
type_over "01.06.2026"
return_until titled_gone "Сведения о деле" || fail "the case details dialog did not close"
wait_until "$PATIENCE" is_active "$WINDOW" || fail "the main window did not get the keyboard back"
# Filed in the register ("Сохранить в картотеку"): with its case number given, nothing
# is asked. A post-mortem chart is never a candidate of its own search.
keys ctrl+shift+k
expect_caption "Дело 17/2026 — $CAPTION"
echo "ok - the remains typed and filed as case 17/2026"

# Ctrl+F: the search window, the focus in the list on the first candidate.
keys ctrl+f
MATCHES_TITLE="Поиск совпадений: Дело 17/2026, версия 1 — ЗУБНАЯ ФОРМУЛА"
wait_for_window "$MATCHES_TITLE"
MATCHES=$found
window_manager_caught_up
keep compare-list.png
echo "ok - Ctrl+F opened the search window"

# The list, row by row: Ctrl+C in a table copies the cell with the focus. Its columns:
# the place, the case number, the person, then the counts, the score and the age.
cell() {
    keys "$@"
    copied_text
}
expect_eq "the first place" "$(cell)" "1"
expect_eq "the first candidate" "$(cell Right)" "АМ-1"
expect_eq "the first candidate's person" "$(cell Right)" "Иванов Иван"
expect_eq "the teeth that match the first candidate" "$(cell Right)" "31"
expect_eq "the second candidate" "$(cell Left Left Down)" "АМ-2"
expect_eq "the third candidate" "$(cell Down)" "АМ-4"
expect_eq "the third candidate's age" "$(cell End)" "возраст не сходится"
# АМ-3 has a filling the remains lack, and the list ends with the child.
expect_eq "the list's last row" "$(cell Home Right Down)" "АМ-4"
echo "ok - the true record first; the record with a filling the remains lack left out"

# Back on the true record, its comparison tooth by tooth below the list, by FDI number:
# the state in each chart and the outcome.
keys Up Up
expect_eq "the candidate compared" "$(cell)" "АМ-1"
keys Tab
expect_eq "the first tooth compared" "$(cell)" "11"
expect_eq "tooth 16 in the ante-mortem chart" "$(cell Down*5 Right)" "коронка жёлтого металла (Кж)"
expect_eq "tooth 16 in the remains" "$(cell Right)" "коронка жёлтого металла (Кж)"
expect_eq "tooth 16's outcome" "$(cell Right)" "= совпадает"
expect_eq "tooth 26's outcome" "$(cell Down*8)" "= совпадает"
keep compare-teeth.png
expect_eq "tooth 48's outcome" "$(cell Down*18)" "? нет данных"
echo "ok - the true record compared tooth by tooth"

# Ctrl+P: the report in the preview, saved as PDF there and read back.
save_preview_pdf "$MATCHES" "$E2E_TMP/report.pdf" compare-report.png "$WINDOW"
report=$(pdftotext "$E2E_TMP/report.pdf" - | tr -s ' \n' '  ')
# Numbers with the decimal separator of the regional settings: the C locale's on Linux
# here, the Russian one under Wine.
point=.
! on_wine || point=,
for expected in "СРАВНЕНИЕ ЗУБНЫХ ФОРМУЛ" \
    "Посмертная карта: Дело 17/2026, версия 1." \
    "Прижизненная карта: Дело АМ-1, прижизненная карта, версия 1; лицо: Иванов Иван" \
    "Место кандидата в списке: 1 из 3" \
    "Возраст лица на день осмотра останков: от 39${point}2 до 46${point}4 года" \
    "16 коронка жёлтого металла (Кж) коронка жёлтого металла (Кж) = совпадает" \
    "48 зуб без лечения нет сведений ? нет данных" \
    "идентификация личности — собственный вывод эксперта" \
    "= совпадает — 31" "~ объяснимо — 0" "× несовместимо — 0" "? нет данных — 1" \
    "Допустимо несовместимых зубов: 0; допуск по возрасту: ±15 лет"; do
    [[ $report == *"$expected"* ]] || fail "the report lacks '$expected': $report"
done
# The two charts drawn above the table take the table's end onto a second page.
expect_eq "pages of the report" "$(pdfinfo "$E2E_TMP/report.pdf" | awk '/^Pages:/ {print $2}')" "2"
echo "ok - the report of the comparison with the true record, saved as PDF, names both charts and the counts"

# Enter in the list (back from the teeth before it) opens the candidate's chart in the
# main window.
activate "$MATCHES"
# Read first, so that no key is pressed before the window takes them again (under Wine
# it is shown active a moment before): the focus is where it was.
expect_eq "the cell with the focus after the preview" "$(cell)" "? нет данных"
expect_eq "the candidate selected" "$(cell shift+Tab)" "АМ-1"
keys Return
expect_caption "Дело АМ-1, прижизненная карта — $CAPTION"
echo "ok - Enter in the list opened the true record's chart"

activate "$WINDOW"
keys alt+x
expect_exit_zero
