#!/bin/bash
# A throw-away CUPS scheduler for the printing tests.
#
#   cups-test-server.sh start <dir>   new scheduler in <dir>, listening on 127.0.0.1 only;
#                                     writes its address to <dir>/server
#   cups-test-server.sh stop <dir>    stops it and removes <dir>
#
# Two queues that pass jobs on unchanged (each copy in turn) to a TCP listener on 127.0.0.1 that
# the test opens: "raw", the default destination, to the port in <dir>/raw-port, and "pdf", for the
# PDF documents of the label printing, to the port in <dir>/pdf-port.
set -euo pipefail

command=${1:-}
dir=${2:-}
if [[ -z "$command" || -z "$dir" ]]; then
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
fi
dir=$(realpath -m "$dir")

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
    local port
    while :; do
        # Below the ephemeral range (32768 and up): the tests' own client connections take their
        # local ports there, and one of them could hold a port a queue or the server needs.
        port=$((20000 + RANDOM % 12000))
        port_in_use "$port" || { echo "$port"; return; }
    done
}

stop_server() {
    if [[ -f "$dir/cupsd.pid" ]]; then
        local pid
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        rm -f "$dir/cupsd.pid"
    fi
}

write_config() {
    local port=$1 raw_port=$2 pdf_port=$3 user group
    if [[ $(id -u) -eq 0 ]]; then
        user=lp
        group=lp
    else
        user=$(id -un)
        group=$(id -gn)
    fi
    cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
DataDir /usr/share/cups
ServerBin /usr/lib/cups
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User $user
Group $group
SystemGroup root
Sandboxing Relaxed
CONF
    cat >"$dir/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$dir/etc/printers.conf" <<CONF
<DefaultPrinter raw>
Info Receipt printer of the tests
DeviceURI socket://127.0.0.1:$raw_port
State Idle
Accepting Yes
Type 4
</DefaultPrinter>
<Printer pdf>
Info Label printer of the tests
DeviceURI socket://127.0.0.1:$pdf_port
State Idle
Accepting Yes
Type 4
</Printer>
CONF
}

start_server() {
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir"/{etc,spool/tmp,cache,state,log}
    if [[ $(id -u) -eq 0 ]]; then
        chown -R lp:lp "$dir/spool" "$dir/cache" "$dir/log"
    fi
    local port raw_port pdf_port
    port=$(free_port)
    raw_port=$(free_port)
    pdf_port=$(free_port)
    write_config "$port" "$raw_port" "$pdf_port"
    /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/cups-files.conf" \
        </dev/null >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    for _ in $(seq 100); do
        if port_in_use "$port"; then
            echo "127.0.0.1:$port" >"$dir/server"
            echo "$raw_port" >"$dir/raw-port"
            echo "$pdf_port" >"$dir/pdf-port"
            echo "CUPS test server on 127.0.0.1:$port (queues to ports $raw_port and $pdf_port)"
            return 0
        fi
        kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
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
*)
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
    ;;
esac
