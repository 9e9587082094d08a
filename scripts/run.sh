#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Quorvel on its embedded database.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/QV3 "$@"
