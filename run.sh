#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the program on its default content.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vellacor
exec build/release/game/vellacor "$@"
