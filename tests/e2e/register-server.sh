#!/usr/bin/env bash
# The register on the bureau's PostgreSQL server (a cluster of the test's own, TLS
# checked against its CA), the Linux program or the Windows one under Wine. Two experts,
# each with a copy of the program, log in through "Вход в картотеку" as expert1 and
# expert2 and open the same chart; the first saves, the second's save is asked about
# naming who saved and when, and "Сохранить как новую карту" files the second's chart
# under another case number. Then (with STOP_SERVER=1) the server goes away while a
# change is on the screen: a plain message, the chart still shown and saved in a chart
# file; the server back, the next Ctrl+S reaches it without a new login.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
[[ $QUARNELIS != *.exe ]] || source "$(dirname "$0")/winesession.sh"
source "$(dirname "$0")/registersteps.sh"
CLUSTER=${QUARNELIS_PG_CLUSTER:?the folder of the cluster}
CLUSTER_SCRIPT=${QUARNELIS_PG_CLUSTER_SCRIPT:?pg-cluster.sh}

cluster_value() {
    sed -n "s/^$1=//p" "$CLUSTER/cluster.env"
}
PORT=$(cluster_value PGPORT)
CA=$(cluster_value QUARNELIS_PG_CA)
PASSWORD1=$(cluster_value QUARNELIS_PG_EXPERT1_PASSWORD)
PASSWORD2=$(cluster_value QUARNELIS_PG_EXPERT2_PASSWORD)
[ -n "$PORT" ] && [ -n "$PASSWORD1" ] || fail "no cluster in $CLUSTER"
# What the register holds, read as expert1 over TLS, as the program reads it.
on_server() {
    PGPASSWORD=$PASSWORD1 psql -X -A -t -q -v ON_ERROR_STOP=1 \
        "host=localhost port=$PORT dbname=$(cluster_value PGDATABASE) user=expert1 sslmode=verify-full sslrootcert=$CA" \
        -c "$1" || fail "the register on the server cannot be read"
}
# The case numbers are the test's own, so that a run after another on the same cluster
# meets no chart of its own.
RUN=$$-$RANDOM
CASE=s$RUN
saved_moment() {
    date -d "$(on_server "SELECT v.saved_at FROM chart_versions v JOIN charts c ON c.id = v.chart_id
                          WHERE c.case_number = '$1' AND v.version = $2") UTC" '+%d.%m.%Y %H:%M'
}

start_register_session
register_settings RegisterServer localhost RegisterPort "$PORT" RegisterDatabase "$(cluster_value PGDATABASE)" \
    RegisterCertificate "$(native_path "$CA")"
start_copy WINDOW APP_PID

# expert1 files a chart: the case details, then the login.
activate "$WINDOW"
keys F1
file_chart "$WINDOW" "$CASE" expert1 "$PASSWORD1"

# expert2, at another PC, logs in, finds the chart and opens it.
start_copy SECOND SECOND_PID
open_register_window "$SECOND" expert2 "$PASSWORD2"
find_and_open "$found" "$CASE" "$SECOND" "Дело $CASE"

# expert1 saves a change first; expert2's change then meets the newer version.
activate "$WINDOW"
keys F2
expect_caption "Дело $CASE* — $CAPTION"
keys ctrl+s
expect_caption "Дело $CASE — $CAPTION"
activate "$SECOND"
keys F3
expect_caption "$SECOND" "Дело $CASE* — $CAPTION"
keys ctrl+s
read_message
keep register-server-lost-update.png
moment=$(saved_moment "$CASE" 2)
message_says "Карта «Дело $CASE» не сохранена: пока она была открыта здесь (версия 1), пользователь «expert1» сохранил ${moment% *} в ${moment#* } её версию 2."
echo "ok - expert2's save asked about: expert1 saved version 2 on $moment"

# "Сохранить как новую карту", the second answer: the case details come up with the
# chart's, and under a new case number the chart on the screen is filed anew.
keys Tab Return
wait_for_window "Сведения о деле для картотеки"
keys ctrl+a
xdotool type --delay 5 "$CASE-2"
return_until titled_gone "Сведения о деле для картотеки" || fail "the case details dialog did not close"
expect_caption "$SECOND" "Дело $CASE-2 — $CAPTION"
expect_eq "the versions of the first chart: who saved them" \
    "$(on_server "SELECT string_agg(v.version || ' ' || v.saved_by || ' ' || split_part(v.teeth, ';', 1), ', ' ORDER BY v.version)
                  FROM chart_versions v JOIN charts c ON c.id = v.chart_id WHERE c.case_number = '$CASE'")" \
    "1 expert1 A,,, 2 expert1 B,,"
expect_eq "the chart filed anew by expert2" \
    "$(on_server "SELECT v.version || ' ' || v.saved_by || ' ' || split_part(v.teeth, ';', 1)
                  FROM chart_versions v JOIN charts c ON c.id = v.chart_id WHERE c.case_number = '$CASE-2'")" \
    "1 expert2 C,,"
activate "$SECOND"
keys alt+x
second_ended() {
    ! kill -0 "$SECOND_PID" 2>/dev/null
}
wait_until "$PATIENCE" second_ended || fail "the second program did not end"
echo "ok - Сохранить как новую карту filed expert2's chart as $CASE-2; $CASE kept expert1's versions"

if [ -n "${STOP_SERVER:-}" ]; then
    # The server goes away with a change on the screen.
    activate "$WINDOW"
    keys F4
    expect_caption "Дело $CASE* — $CAPTION"
    sh "$CLUSTER_SCRIPT" pause "$CLUSTER" || fail "the server could not be stopped"
    resume_server() { sh "$CLUSTER_SCRIPT" resume "$CLUSTER" >/dev/null 2>&1 || true; }
    # The cleanup of the session as it was started (Wine's ends its wineserver first,
    # or the prefix is still being written while it is removed).
    if on_wine; then
        trap 'status=$?; resume_server; (exit "$status"); wine_cleanup' EXIT
    else
        trap 'status=$?; resume_server; e2e_cleanup "$status"' EXIT
    fi
    keys ctrl+s
    read_message
    keep register-server-gone.png
    message_says "Карта не сохранена в картотеку: "
    message_says "нет связи с сервером картотеки"
    message_says "Всё, что на экране, осталось как было; карту можно сохранить в файл («Сохранить карту как…», Ctrl+Shift+S)."
    keys Return
    wait_until "$PATIENCE" not_viewable "$found" || fail "the message did not close"
    expect_caption "Дело $CASE* — $CAPTION"
    echo "ok - the server gone: a plain message, the change still on the screen"

    # Kept in a chart file meanwhile; the window goes on with the register's chart.
    activate "$WINDOW"
    keys ctrl+shift+s
    copy=$E2E_TMP/copy-$RUN.zfchart
    if on_wine; then
        through_dialog "Сохранить карту" "$(native_path "$copy")"
    else
        wait_until "$PATIENCE" dialog_shown "Сохранить карту" || fail "no save dialog"
        wait_until "$PATIENCE" is_active "$dialog" || fail "the save dialog did not get the keyboard"
        keys ctrl+a
        xdotool type --delay 5 "$copy"
        return_until dialog_gone "Сохранить карту" || fail "the save dialog did not close"
    fi
    wait_until "$PATIENCE" file_complete "$copy" || fail "the chart was not saved to $copy"
    expect_eq "the chart file's first tooth" "$(chart_cells "$copy" | head -n1)" "11 [Ск] [] []"
    expect_caption "Дело $CASE* — $CAPTION"
    echo "ok - the chart kept in a file meanwhile"

    sh "$CLUSTER_SCRIPT" resume "$CLUSTER" || fail "the server could not be started again"
    activate "$WINDOW"
    keys ctrl+s
    expect_caption "Дело $CASE — $CAPTION"
    titled_gone "Вход в картотеку" || fail "the program asked for a login again"
    expect_eq "the version saved once the server was back" \
        "$(on_server "SELECT v.version || ' ' || v.saved_by || ' ' || split_part(v.teeth, ';', 1)
                      FROM chart_versions v JOIN charts c ON c.id = v.chart_id
                      WHERE c.case_number = '$CASE' ORDER BY v.version DESC LIMIT 1")" \
        "3 expert1 Ск,,"
    echo "ok - the server back: Ctrl+S saved version 3 without a new login"
fi

activate "$WINDOW"
keys alt+x
expect_exit_zero
