#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the program on its default content.
# The build talks only when it fails, so the terminal shows nothing but what the program has to say.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
mkdir -p build
build_log=build/run-build.log
if ! { cmake --preset release && cmake --build --preset release -j "$(nproc)" --target vellacor; } >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  echo "run.sh: the build failed; its whole output is in $build_log" >&2
  exit 1
fi
exec build/release/game/vellacor "$@"
