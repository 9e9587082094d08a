#!/usr/bin/env bash
# Installs what is missing, builds the debug preset (sanitizers, warnings as errors) and runs every
# test. Extra arguments go to ctest, e.g. `-L core`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug "$@"
