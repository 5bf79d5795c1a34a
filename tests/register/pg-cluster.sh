#!/bin/sh
# A throw-away PostgreSQL 15 cluster for the register's tests, set up as a bureau's server
# would be: reached over TCP with TLS only (a certificate for "localhost" from a CA made
# here), logins checked with scram-sha-256, the register made by the administrator's
# script, two experts' logins with the expert role and one login without it.
#
#   pg-cluster.sh start DIR    a new cluster in DIR (one left there is removed first)
#   pg-cluster.sh stop DIR     stops it and removes DIR
#   pg-cluster.sh pause DIR    stops the server and keeps everything, as a server that went away
#   pg-cluster.sh resume DIR   starts it again on the same port
#
# start writes DIR/cluster.env, lines NAME=value the tests read: PGHOST, PGPORT,
# PGDATABASE, PGSSLMODE, PGSSLROOTCERT (so that psql can be pointed at the cluster
# with them), QUARNELIS_PG_CA, the logins' passwords QUARNELIS_PG_<LOGIN>_PASSWORD, and
# the superuser's socket folder and name (QUARNELIS_PG_SOCKET, QUARNELIS_PG_SUPERUSER),
# through which a test puts the register back as it needs it.
#
# initdb refuses to run as root; as root (as CI runs) the server runs as the user
# postgres, which Debian's postgresql-15 makes. The port is the first free one found
# by starting the server on it.
set -eu

usage() {
    echo "usage: pg-cluster.sh start|stop|pause|resume DIR" >&2
    exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2
case $dir in
/*) ;;
*) dir=$(pwd)/$dir ;;
esac

bin=/usr/lib/postgresql/15/bin
script_dir=$(cd "$(dirname "$0")" && pwd)
register_sql=$script_dir/../../packaging/register/quarnelis-register.sql
data=$dir/data
marker=$dir/.quarnelis-pg-cluster
superuser=quarnelis_admin
database=quarnelis

fail() {
    echo "pg-cluster: $*" >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    server_user=postgres
    id "$server_user" >/dev/null 2>&1 ||
        fail "there is no user $server_user to run the server as (initdb refuses root): install postgresql-15"
    as_server() { runuser -u "$server_user" -- "$@"; }
else
    server_user=$(id -un)
    as_server() { "$@"; }
fi
[ -x "$bin/initdb" ] || fail "$bin/initdb is missing: install postgresql-15"

pg_ctl() {
    as_server "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 120 "$@"
}

superuser_psql() {
    as_server "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U "$superuser" "$@"
}

is_running() {
    [ -f "$data/postmaster.pid" ] && as_server "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1
}

# Stops the server, if one runs, and removes DIR; a folder that is not one of ours is
# left alone, as it could be anything.
remove_cluster() {
    [ -e "$dir" ] || return 0
    if [ ! -f "$marker" ]; then
        [ -z "$(ls -A "$dir")" ] || fail "$dir is not a cluster made by this script: not removing it"
    fi
    if is_running; then
        pg_ctl -m immediate stop >/dev/null
    fi
    rm -rf "$dir"
}

random_port() {
    echo $((20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 40000))
}

# Starts the server on a free port: the one it fails to bind is taken, and the next is tried.
start_on_free_port() {
    attempt=0
    while [ $attempt -lt 50 ]; do
        attempt=$((attempt + 1))
        port=$(random_port)
        rm -f "$dir/server.log"
        if pg_ctl -o "-p $port" start >/dev/null; then
            echo "port = $port" >>"$data/postgresql.conf"
            return 0
        fi
        grep -q -e 'could not bind' -e 'could not create any TCP/IP sockets' -e 'could not create lock file' "$dir/server.log" ||
            { cat "$dir/server.log" >&2; fail "the server did not start"; }
    done
    fail "no free port found in 50 attempts"
}

make_certificates() {
    tls=$dir/tls
    mkdir "$tls"
    openssl req -new -x509 -days 3650 -nodes -newkey rsa:2048 -subj "/CN=quarnelis test CA" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$tls/ca.key" -out "$dir/ca.crt" 2>/dev/null
    openssl req -new -nodes -newkey rsa:2048 -subj "/CN=localhost" \
        -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
    printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$tls/server.ext"
    openssl x509 -req -days 3650 -in "$tls/server.csr" -CA "$dir/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial \
        -extfile "$tls/server.ext" -out "$tls/server.crt" 2>/dev/null
    # The server takes its key only when no one else can read it.
    cp "$tls/server.crt" "$tls/server.key" "$data/"
    chmod 0600 "$data/server.key"
    [ "$(id -u)" -ne 0 ] || chown "$server_user" "$data/server.crt" "$data/server.key"
    chmod 0644 "$dir/ca.crt"
}

start_cluster() {
    remove_cluster
    mkdir -p "$dir"
    : >"$marker"
    mkdir "$data"
    chmod 0700 "$data"
    if [ "$(id -u)" -eq 0 ]; then
        # The server puts its socket into DIR.
        chown "$server_user" "$dir" "$data"
    fi
    as_server "$bin/initdb" -D "$data" -U "$superuser" --auth-local=trust --auth-host=reject \
        --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; fail "initdb failed"; }
    make_certificates
    cat >>"$data/postgresql.conf" <<EOF
listen_addresses = 'localhost'
unix_socket_directories = '$dir'
unix_socket_permissions = 0700
ssl = on
ssl_cert_file = 'server.crt'
ssl_key_file = 'server.key'
password_encryption = 'scram-sha-256'
lc_messages = 'C'
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    # The superuser only through the socket, which only the server's user (and root)
    # can reach; everyone else over TLS with a password, as on a bureau's server.
    cat >"$data/pg_hba.conf" <<EOF
local   all  $superuser                trust
hostssl all  all        127.0.0.1/32   scram-sha-256
hostssl all  all        ::1/128        scram-sha-256
EOF
    start_on_free_port

    expert1_password=$(openssl rand -hex 16)
    expert2_password=$(openssl rand -hex 16)
    nobody_password=$(openssl rand -hex 16)
    superuser_psql -d postgres -c "CREATE DATABASE $database" \
        -c "CREATE ROLE expert1 LOGIN PASSWORD '$expert1_password'" \
        -c "CREATE ROLE expert2 LOGIN PASSWORD '$expert2_password'" \
        -c "CREATE ROLE nobody LOGIN PASSWORD '$nobody_password'"
    # Run once for each expert, as an administrator adds them: the second run meets
    # everything the first made.
    superuser_psql -d "$database" -v expert=expert1 <"$register_sql" >"$dir/register-sql.log" 2>&1 ||
        { cat "$dir/register-sql.log" >&2; fail "the register's script failed"; }
    superuser_psql -d "$database" -v expert=expert2 <"$register_sql" >>"$dir/register-sql.log" 2>&1 ||
        { cat "$dir/register-sql.log" >&2; fail "the register's script failed when run again"; }

    cat >"$dir/cluster.env" <<EOF
PGHOST=localhost
PGPORT=$port
PGDATABASE=$database
PGSSLMODE=verify-full
PGSSLROOTCERT=$dir/ca.crt
QUARNELIS_PG_CA=$dir/ca.crt
QUARNELIS_PG_SOCKET=$dir
QUARNELIS_PG_SUPERUSER=$superuser
QUARNELIS_PG_EXPERT1_PASSWORD=$expert1_password
QUARNELIS_PG_EXPERT2_PASSWORD=$expert2_password
QUARNELIS_PG_NOBODY_PASSWORD=$nobody_password
EOF
    chmod 0644 "$dir/cluster.env"
    echo "pg-cluster: PostgreSQL running in $dir on port $port"
}

case $action in
start)
    start_cluster
    ;;
stop)
    remove_cluster
    ;;
pause)
    [ -f "$marker" ] || fail "no cluster in $dir"
    if is_running; then
        pg_ctl -m fast stop >/dev/null
    fi
    ;;
resume)
    [ -f "$marker" ] || fail "no cluster in $dir"
    is_running || pg_ctl start >/dev/null || { cat "$dir/server.log" >&2; fail "the server did not start again"; }
    ;;
*)
    usage
    ;;
esac
