#!/bin/bash
# Builds the backup benchmark in the release configuration and runs it on SQLite and on a
# throw-away PostgreSQL cluster on loopback (tests/support/postgres-test-server.sh).
#
#   bench/run-backup-benchmark.sh [build folder]
#
# The build folder defaults to build/release (cmake --preset release). The result goes to
# <build folder>/bench-results/backup_benchmark.txt. QV_BENCH_ROWS sets the item count (default
# 1000000); QV_BENCH_DIR keeps the SQLite file between runs (default <build folder>/bench-data).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
case "$build" in
/*) ;;
*) build=$root/$build ;;
esac

if [[ "$build" == "$root/build/release" ]]; then
    (cd "$root" && cmake --preset release >/dev/null)
else
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target backup_benchmark

server="$root/tests/support/postgres-test-server.sh"
export QV_TEST_PG_DIR=$build/bench-pg
export QV_BENCH_DIR=${QV_BENCH_DIR:-$build/bench-data}
"$server" start "$QV_TEST_PG_DIR"
trap '"$server" stop "$QV_TEST_PG_DIR"' EXIT

results=$build/bench-results
mkdir -p "$results"
"$build/bench/backup_benchmark" | tee "$results/backup_benchmark.txt"
