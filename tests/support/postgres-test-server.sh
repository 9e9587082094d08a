#!/bin/bash
# A throw-away PostgreSQL cluster for the tests and benchmarks.
#
#   postgres-test-server.sh start <dir> [tls]
#                                         new cluster in <dir>, listening on 127.0.0.1 only;
#                                         writes the port to <dir>/port, the user to <dir>/user;
#                                         with tls it also serves TLS with a certificate for
#                                         127.0.0.1 made for it, which <dir>/root.crt holds
#   postgres-test-server.sh stop <dir>    stops it and removes <dir>
#   postgres-test-server.sh halt <dir>    stops it and keeps it, as a server going down does
#   postgres-test-server.sh resume <dir>  starts a halted cluster again on its port
#   postgres-test-server.sh env <dir>     prints PGHOST/PGPORT/PGUSER lines to eval for psql
#
# The server refuses to run as root, so under root (as in CI) the cluster belongs to "postgres".
# Anyone on this machine may connect without a password: the cluster holds test data only.
set -euo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
command=${1:-}
dir=${2:-}
option=${3:-}
if [[ -z "$command" || -z "$dir" || ( -n "$option" && "$option" != tls ) ]]; then
    echo "usage: $0 start|stop|halt|resume|env <dir> [tls]" >&2
    exit 2
fi
dir=$(realpath -m "$dir")

as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

stop_server() {
    if [[ -f "$dir/data/postmaster.pid" ]]; then
        as_owner "$PG_BIN/pg_ctl" stop -D "$dir/data" -m fast -w >/dev/null 2>&1 || true
    fi
}

# Starts the cluster of $dir on port $1; fails when the port is taken.
run_server() {
    as_owner "$PG_BIN/pg_ctl" start -D "$dir/data" -w -t 60 -l "$dir/server.log" \
        -o "-c listen_addresses=127.0.0.1 -p $1 -k '$dir' -c fsync=off \
-c synchronous_commit=off -c full_page_writes=off" >/dev/null
}

# A self-signed certificate for 127.0.0.1, which clients trust as their root certificate. The
# settings go into the cluster's configuration, so that a resumed cluster serves TLS again.
enable_tls() {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
        -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
        -keyout "$dir/server.key" -out "$dir/server.crt" >"$dir/openssl.log" 2>&1 ||
        { cat "$dir/openssl.log" >&2; exit 1; }
    cp "$dir/server.crt" "$dir/root.crt"
    chmod 600 "$dir/server.key"
    if [[ $(id -u) -eq 0 ]]; then
        chown postgres: "$dir/server.key" "$dir/server.crt"
    fi
    cat >>"$dir/data/postgresql.conf" <<CONF
ssl = on
ssl_cert_file = '$dir/server.crt'
ssl_key_file = '$dir/server.key'
CONF
}

start_server() {
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir"
    local user
    if [[ $(id -u) -eq 0 ]]; then
        chown postgres: "$dir"
        user=postgres
        if ! runuser -u postgres -- test -w "$dir"; then
            echo "The user postgres cannot reach $dir; use a build folder outside private homes." >&2
            exit 1
        fi
    else
        user=$(id -un)
    fi
    as_owner "$PG_BIN/initdb" -D "$dir/data" -U "$user" --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    cat >"$dir/data/pg_hba.conf" <<HBA
local all all trust
host all all 127.0.0.1/32 trust
HBA
    if [[ "$option" == tls ]]; then
        enable_tls
    fi
    local attempt port
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        # Below the ephemeral range (32768 and up): the tests' own client connections take their
        # local ports there, and one of them could hold a port a queue or the server needs.
        port=$((20000 + RANDOM % 12000))
        port_in_use "$port" && continue
        if run_server "$port"; then
            echo "$port" >"$dir/port"
            echo "$user" >"$dir/user"
            echo "PostgreSQL test server on 127.0.0.1:$port (user $user)"
            return 0
        fi
    done
    cat "$dir/server.log" >&2
    exit 1
}

case "$command" in
start)
    start_server
    ;;
stop)
    stop_server
    rm -rf "$dir"
    ;;
halt)
    stop_server
    ;;
resume)
    run_server "$(cat "$dir/port")" || { cat "$dir/server.log" >&2; exit 1; }
    ;;
env)
    echo "export PGHOST=127.0.0.1 PGPORT=$(cat "$dir/port") PGUSER=$(cat "$dir/user")"
    ;;
*)
    echo "usage: $0 start|stop|halt|resume|env <dir> [tls]" >&2
    exit 2
    ;;
esac
