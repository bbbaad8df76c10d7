#!/usr/bin/env bash
# Installs what is missing, builds the dev preset, runs every test, then a short fuzz smoke.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

jobs=$(nproc)
fuzz_runs=${KIV_FUZZ_RUNS:-3000}
log_dir=build/logs
mkdir -p "$log_dir"

echo "== build (dev: warnings as errors, address and undefined-behaviour sanitizers)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"

echo "== tests"
set +e
ctest --preset dev --output-on-failure -j "$jobs" 2>&1 | tee "$log_dir/ctest.log"
ctest_status=${PIPESTATUS[0]}
set -e
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log_dir/ctest.log" | tail -1 || true)
total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
if [ -z "$summary" ]; then total=0; failed=1; fi
passed=$((total - failed))

echo "== threads (tsan: the network and online tests only)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
set +e
ctest --preset tsan -j "$jobs" 2>&1 | tee "$log_dir/ctest-tsan.log"
tsan_status=${PIPESTATUS[0]}
set -e
tsan_summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log_dir/ctest-tsan.log" | tail -1 || true)
if [ -n "$tsan_summary" ]; then
  tsan_total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$tsan_summary")
  tsan_failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$tsan_summary")
else
  tsan_total=0; tsan_failed=1
fi
passed=$((passed + tsan_total - tsan_failed))
failed=$((failed + tsan_failed))
if [ "$tsan_status" -ne 0 ]; then ctest_status=$tsan_status; fi

fuzz_failed=0
fuzz_total=0
if [ "$ctest_status" -eq 0 ]; then
  echo "== fuzz smoke (${fuzz_runs} runs per harness on its seed corpus)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  while IFS= read -r harness; do
    name=$(basename "$harness")
    fuzz_total=$((fuzz_total + 1))
    scratch=$(mktemp -d)
    seeds=fuzz/corpus/$name
    mkdir -p "$seeds"
    # New inputs go to the scratch folder first; the committed seeds are only read.
    if "$harness" -runs="$fuzz_runs" -max_total_time=120 -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$log_dir/$name-" \
         "$scratch" "$seeds" >"$log_dir/$name.log" 2>&1; then
      echo "fuzz $name: ok"
    else
      echo "fuzz $name: FAILED"; tail -40 "$log_dir/$name.log"
      fuzz_failed=$((fuzz_failed + 1))
    fi
    rm -rf "$scratch"
  done < <(find build/fuzz/fuzz -maxdepth 1 -type f -executable -name 'fuzz_*' | sort)
fi

echo "fuzz: $((fuzz_total - fuzz_failed)) passed, $fuzz_failed failed"
echo "summary: $((passed + fuzz_total - fuzz_failed)) passed, $((failed + fuzz_failed)) failed"
if [ "$ctest_status" -ne 0 ] || [ "$fuzz_failed" -ne 0 ]; then
  exit 1
fi
