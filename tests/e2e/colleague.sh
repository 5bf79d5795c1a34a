#!/usr/bin/env bash
# Two copies of the program on one chart file, as two experts at a shared folder (or one
# expert with the program started twice), the Linux program or the Windows one under
# Wine: A opens the chart, B opens it too, marks it and saves it; A marks it and presses
# Ctrl+S, and is asked first, the question naming the file and when it was changed.
# "Нет" (the default) leaves B's file byte for byte and A's mark unsaved; Ctrl+S again
# asks again, and "Да" writes A's chart over it. With E2E_KEEP set, the screen with the
# question is kept as colleague-question.png (wine-colleague-question.png under Wine).
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
[[ $QUARNELIS != *.exe ]] || source "$(dirname "$0")/winesession.sh"
source "$(dirname "$0")/registersteps.sh"

start_register_session

# The chart both open: no marks, the age 0, as the program writes a chart file.
CHART=$E2E_TMP/delo.zfchart
{
    printf '{\n    "age": "0",\n    "expert": "Смирнова А.В.",\n    "format": "quarnelis-chart",\n'
    printf '    "saved": "2026-12-18T09:00:00Z",\n    "teeth": {\n'
    teeth=(11 12 13 14 15 16 17 18 21 22 23 24 25 26 27 28 31 32 33 34 35 36 37 38 41 42 43 44 45 46 47 48)
    for fdi in "${teeth[@]}"; do
        printf '        "%s": {\n            "caries": "",\n            "filling": "",\n            "status": ""\n        }' "$fdi"
        [ "$fdi" = 48 ] && printf '\n' || printf ',\n'
    done
    printf '    },\n    "version": 1\n}\n'
} >"$CHART"
NAME="delo.zfchart — $CAPTION"

start_copy A A_PID "$(native_path "$CHART")"
expect_caption "$A" "$NAME"
start_copy B B_PID "$(native_path "$CHART")"
expect_caption "$B" "$NAME"
echo "ok - both copies opened $CHART"

# B marks the first tooth (A) and saves.
activate "$B"
keys F1
expect_caption "$B" "delo.zfchart* — $CAPTION"
keys ctrl+s
expect_caption "$B" "$NAME"
[ "$(chart_cells "$CHART" | head -n1)" = "11 [A] [] []" ] || fail "B's save did not write its mark: $(chart_cells "$CHART" | head -n1)"
cp "$CHART" "$E2E_TMP/saved-by-b"
keys "alt+$KEY_X"
b_ended() {
    ! kill -0 "$B_PID" 2>/dev/null
}
wait_until "$PATIENCE" b_ended || fail "B did not end"
echo "ok - B saved its mark and ended"

# A's own mark on the same tooth (О), and Ctrl+S: the question, naming the file and the
# time of B's save as the PC's regional settings write it: Russian under Wine, and on
# Linux the locale the test is given (C.UTF-8 from CTest; run by hand with
# LC_ALL=ru_RU.UTF-8 the question is all Russian, as the screenshot shows it).
changed=$(stat -c %Y "$CHART")
if on_wine || [[ ${LC_ALL:-} == ru_RU* ]]; then
    when=$(date -d "@$changed" '+%d.%m.%Y %H:%M')
else
    when=$(LC_ALL=C date -d "@$changed" '+%-d %b %Y %H:%M:%S')
fi
activate "$A"
keys F10
expect_caption "$A" "delo.zfchart* — $CAPTION"
keys ctrl+s
read_message
keep colleague-question.png
message_says "Файл «$(native_path "$CHART")» изменён $when после того, как карта была открыта или сохранена здесь"
echo "ok - A's Ctrl+S asked: $MESSAGE"

# "Нет" is the default: nothing written, A's mark still unsaved.
question=$found
keys Return
wait_until "$PATIENCE" not_viewable "$question" || fail "the question did not close"
expect_caption "$A" "delo.zfchart* — $CAPTION"
cmp -s "$CHART" "$E2E_TMP/saved-by-b" || fail "\"Нет\" changed B's file: $(diff "$E2E_TMP/saved-by-b" "$CHART")"
echo "ok - \"Нет\" left B's file byte for byte"

# Asked again, as nothing was decided; "Да" (before "Нет") writes A's chart.
activate "$A"
keys ctrl+s
read_message
message_says "Файл «$(native_path "$CHART")» изменён $when"
keys Tab Return
expect_caption "$A" "$NAME"
[ "$(chart_cells "$CHART" | head -n1)" = "11 [О] [] []" ] || fail "\"Да\" did not write A's mark: $(chart_cells "$CHART" | head -n1)"
# Its own save is no one else's: the next mark is saved without a question.
activate "$A"
keys F9
expect_caption "$A" "delo.zfchart* — $CAPTION"
keys ctrl+s
expect_caption "$A" "$NAME"
[ "$(chart_cells "$CHART" | head -n1)" = "11 [Кр] [] []" ] || fail "A's second save did not write: $(chart_cells "$CHART" | head -n1)"
echo "ok - \"Да\" wrote A's chart, and A's next Ctrl+S asked nothing"
keys "alt+$KEY_X"
a_ended() {
    ! kill -0 "$A_PID" 2>/dev/null
}
wait_until "$PATIENCE" a_ended || fail "A did not end"
