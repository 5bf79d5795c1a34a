#!/bin/sh
# The rights the administrator's script gives an expert, tried as the expert with psql
# over the cluster's TLS: a chart and its first version may be added; no version can be
# changed, removed or skipped, nor its author or time given, no chart changed or removed,
# no table emptied, no chart's line in the list written. A login without the role reads nothing.
#   grants.sh DIR     (the cluster pg-cluster.sh started in DIR)
set -u
dir=$1
[ -f "$dir/cluster.env" ] || { echo "grants: no cluster in $dir" >&2; exit 1; }
set -a
. "$dir/cluster.env"
set +a
failures=0

# psql as a login; its output on the standard output, its errors too.
as_login() {
    login=$1
    shift
    password=$(eval echo "\$QUARNELIS_PG_$(echo "$login" | tr a-z A-Z)_PASSWORD")
    PGUSER=$login PGPASSWORD=$password psql -X -q -t -A -v ON_ERROR_STOP=1 "$@" 2>&1
}

allowed() {
    what=$1
    shift
    if ! out=$(as_login expert1 -c "$@"); then
        echo "grants: $what was refused: $out" >&2
        failures=$((failures + 1))
    fi
}

# Refused, with the reason in the server's words (permission, or the next-version check).
refused() {
    what=$1
    reason=$2
    login=$3
    shift 3
    if out=$(as_login "$login" -c "$@"); then
        echo "grants: $what was allowed" >&2
        failures=$((failures + 1))
    elif ! echo "$out" | grep -q "$reason"; then
        echo "grants: $what was refused for another reason: $out" >&2
        failures=$((failures + 1))
    fi
}

case_number=grants-$$
allowed "adding a chart" "INSERT INTO charts (kind, case_number) VALUES ('postmortem', '$case_number')"
id=$(as_login expert1 -c "SELECT id FROM charts WHERE case_number = '$case_number'")
allowed "adding its first version" \
    "INSERT INTO chart_versions (chart_id, version, os_user, teeth) VALUES ($id, 1, 'test', '')"
by=$(as_login expert1 -c "SELECT saved_by FROM chart_versions WHERE chart_id = $id")
[ "$by" = expert1 ] || { echo "grants: the version says it was saved by '$by', not expert1" >&2; failures=$((failures + 1)); }

# The list's line of the chart, written with the owner's rights for an expert who may
# not change charts.
sep=$(printf '\037')
summary=$(as_login expert1 -c "SELECT summary FROM charts WHERE id = $id")
case $summary in
    "$id${sep}0${sep}$case_number${sep}1${sep}expert1${sep}"*) ;;
    *) echo "grants: the chart's line in the list is '$summary'" >&2; failures=$((failures + 1)) ;;
esac

denied="permission denied"
refused "writing a chart's line in the list" "$denied" expert1 "UPDATE charts SET summary = 'x' WHERE id = $id"
refused "giving a new chart its line in the list" "$denied" expert1 \
    "INSERT INTO charts (kind, case_number, summary) VALUES ('postmortem', 'x-$case_number', 'x')"
refused "a version whose text holds the list's separator" "U+001F" expert1 \
    "INSERT INTO chart_versions (chart_id, version, os_user, teeth, expert) VALUES ($id, 2, 'test', '', 'a' || chr(31) || 'b')"
refused "changing a version" "$denied" expert1 "UPDATE chart_versions SET age = '1' WHERE chart_id = $id"
refused "removing a version" "$denied" expert1 "DELETE FROM chart_versions WHERE chart_id = $id"
refused "giving who saved a version" "$denied" expert1 \
    "INSERT INTO chart_versions (chart_id, version, os_user, teeth, saved_by) VALUES ($id, 2, 'test', '', 'expert2')"
refused "giving when a version was saved" "$denied" expert1 \
    "INSERT INTO chart_versions (chart_id, version, os_user, teeth, saved_at) VALUES ($id, 2, 'test', '', now())"
refused "skipping a version" "is not the next one" expert1 \
    "INSERT INTO chart_versions (chart_id, version, os_user, teeth) VALUES ($id, 3, 'test', '')"
refused "adding a version again" "is not the next one" expert2 \
    "INSERT INTO chart_versions (chart_id, version, os_user, teeth) VALUES ($id, 1, 'test', '')"
refused "changing a chart" "$denied" expert1 "UPDATE charts SET case_number = 'x' WHERE id = $id"
refused "removing a chart" "$denied" expert1 "DELETE FROM charts WHERE id = $id"
refused "emptying the versions" "$denied" expert1 "TRUNCATE chart_versions"
refused "changing the register's version" "$denied" expert1 "UPDATE register_info SET value = '2'"
refused "reading without the role" "$denied" nobody "SELECT count(*) FROM charts"
refused "adding without the role" "$denied" nobody "INSERT INTO charts (kind, case_number) VALUES ('postmortem', 'x')"

# The administrator's script leaves a register of a newer version alone.
superuser() {
    psql -X -q -t -A -v ON_ERROR_STOP=1 -h "$QUARNELIS_PG_SOCKET" -U "$QUARNELIS_PG_SUPERUSER" "$@" 2>&1
}
script=$(cd "$(dirname "$0")/../.." && pwd)/packaging/register/quarnelis-register.sql
superuser -c "UPDATE register_info SET value = '2' WHERE name = 'schema'" >/dev/null
if out=$(superuser -v expert=expert1 -f "$script"); then
    echo "grants: the administrator's script ran over a register of version 2" >&2
    failures=$((failures + 1))
elif ! echo "$out" | grep -q "another schema version (2)"; then
    echo "grants: the administrator's script failed for another reason: $out" >&2
    failures=$((failures + 1))
fi
superuser -c "UPDATE register_info SET value = '1' WHERE name = 'schema'" >/dev/null
granted=$(superuser -c "SELECT has_table_privilege('expert1', 'chart_versions', 'SELECT')")
[ "$granted" = t ] || { echo "grants: the refused run took rights away" >&2; failures=$((failures + 1)); }

if [ $failures -ne 0 ]; then
    echo "grants: $failures failures" >&2
    exit 1
fi
echo "grants: every right as it should be"
