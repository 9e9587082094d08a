#!/bin/bash
# Builds the dataset benchmarks in the release configuration and runs them on SQLite and on a
# throw-away PostgreSQL cluster on loopback (tests/support/postgres-test-server.sh).
#
#   bench/run-benchmarks.sh [build folder] [Google Benchmark options...]
#
# The build folder defaults to build/release (cmake --preset release). The results go to
# <build folder>/bench-results: dataset_benchmark.txt (times and the ratio table) and memory.txt.
# QV_BENCH_ROWS chooses the table sizes (default "100000,1000000"); QV_BENCH_DIR keeps the SQLite
# files between runs (default <build folder>/bench-data). Filling the PostgreSQL tables again at
# each run takes about a minute for the million rows.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
shift || true
case "$build" in
/*) ;;
*) build=$root/$build ;;
esac

if [[ "$build" == "$root/build/release" ]]; then
    (cd "$root" && cmake --preset release >/dev/null)
else
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target dataset_benchmark dataset_memory

server="$root/tests/support/postgres-test-server.sh"
export QV_TEST_PG_DIR=$build/bench-pg
export QV_BENCH_DIR=${QV_BENCH_DIR:-$build/bench-data}
"$server" start "$QV_TEST_PG_DIR"
trap '"$server" stop "$QV_TEST_PG_DIR"' EXIT

results=$build/bench-results
mkdir -p "$results"
"$build/bench/dataset_benchmark" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_color=false "$@" | tee "$results/dataset_benchmark.txt"

# Each reading in a process of its own, so that one's peak does not hide another's.
: >"$results/memory.txt"
for engine in SQLite PostgreSQL; do
    for mode in dataset model plain; do
        "$build/bench/dataset_memory" "$engine" 1000000 "$mode" | tee -a "$results/memory.txt"
    done
done
