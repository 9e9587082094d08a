#!/bin/bash
# Kills the fault driver with SIGKILL at random moments while it writes items, settings and grid
# layouts, again and again in one data folder, and checks after every kill that the database is
# sound, every item it reported committed is there, and each settings file is a whole version.
#   fault-injection.sh <fault_driver> [kills]
set -u
driver=$1
kills=${2:-100}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
log=$folder/committed.log
data=$folder/data
mkdir "$data"
: >"$log"

for ((run = 1; run <= kills; ++run)); do
    "$driver" write "$data" "r$run" >>"$log" 2>>"$folder/driver.err" &
    pid=$!
    # Wait for the driver to be ready (at most 30 s), then let it write for 0 to 250 ms.
    for ((wait = 0; wait < 3000; ++wait)); do
        grep -q "^ready r$run\$" "$log" && break
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "run $run: the driver ended by itself" >&2
            cat "$folder/driver.err" >&2
            exit 1
        fi
        sleep 0.01
    done
    sleep "0.$(printf '%03d' $((RANDOM % 250)))"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    if ! "$driver" check "$data" "$log"; then
        echo "run $run: the data did not survive the kill" >&2
        exit 1
    fi
done
echo "$kills kills survived; $(grep -c '^item ' "$log") items committed"
