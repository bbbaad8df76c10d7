#!/usr/bin/env bash
# Installs what is missing, builds the dev tree (the tests and the fuzz harnesses in one sanitizer build), runs
# every test longest first, then the threads build's tests, then a short fuzz smoke of every harness side by side;
# prints the time of each phase at the end. CTest runs a test program's suites one process each (whole-program
# runs one process per case); the counts below are of GoogleTest cases, read from each process's report.
set -euo pipefail
cd "$(dirname "$0")"

jobs=${KIV_JOBS:-$(nproc)}
fuzz_runs=${KIV_FUZZ_RUNS:-3000}
fuzz_seconds=${KIV_FUZZ_SECONDS:-120}
log_dir=build/logs

phase_names=()
phase_times=()
phase_start=$(date +%s)
# end_phase NAME: records the time since the previous phase ended.
end_phase() {
  local now
  now=$(date +%s)
  phase_names+=("$1")
  phase_times+=($((now - phase_start)))
  phase_start=$now
}
print_phases() {
  local i total=0
  echo "== phase times (${jobs} jobs)"
  for i in "${!phase_names[@]}"; do
    printf '%-8s %5d s\n' "${phase_names[$i]}" "${phase_times[$i]}"
    total=$((total + phase_times[i]))
  done
  printf '%-8s %5d s\n' total "$total"
}
trap print_phases EXIT

# counts LOG: "passed failed" from a ctest log ("0 1" when it has no summary).
counts() {
  local summary total failed
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -1 || true)
  if [ -z "$summary" ]; then echo "0 1"; return; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failed=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
  echo "$((total - failed)) $failed"
}

# cases BUILD_DIR CTEST_PASSED: "passed failed" GoogleTest cases from the reports of one CTest run; a CTest test
# that writes no report (a check of the tree) counts as one case.
cases() {
  local reports=$1/test-results passed=0 failed=0 clean=0 file completed failures
  while IFS= read -r -d '' file; do
    completed=$(grep -c 'result="completed"' "$file" || true)
    failures=$(grep -m1 -o '<testsuites tests="[0-9]*" failures="[0-9]*"' "$file" | sed -E 's/.*failures="([0-9]+)"/\1/')
    failures=${failures:-0}
    passed=$((passed + completed - failures))
    failed=$((failed + failures))
    if [ "$failures" -eq 0 ]; then clean=$((clean + 1)); fi
  done < <(find "$reports" -name '*.xml' -print0 2>/dev/null)
  if [ "$2" -gt "$clean" ]; then passed=$((passed + $2 - clean)); fi
  echo "$passed $failed"
}

scripts/install-deps.sh
mkdir -p "$log_dir"
end_phase deps

echo "== build (dev: clang, warnings as errors, address and undefined-behaviour sanitizers, tests and fuzz harnesses)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
end_phase build

echo "== tests"
rm -rf build/dev/test-results
set +e
ctest --preset dev -j "$jobs" 2>&1 | tee "$log_dir/ctest.log"
ctest_status=${PIPESTATUS[0]}
set -e
read -r processes failed < <(counts "$log_dir/ctest.log")
read -r passed failed_cases < <(cases build/dev "$processes")
echo "tests: $passed cases passed, $failed_cases failed, in $((processes + failed)) processes ($failed failed)"
end_phase tests

echo "== threads (tsan: the network and online tests only)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
rm -rf build/tsan/test-results
set +e
ctest --preset tsan -j "$jobs" 2>&1 | tee "$log_dir/ctest-tsan.log"
tsan_status=${PIPESTATUS[0]}
set -e
read -r tsan_processes tsan_failed < <(counts "$log_dir/ctest-tsan.log")
read -r tsan_passed tsan_failed_cases < <(cases build/tsan "$tsan_processes")
echo "threads: $tsan_passed cases passed, $tsan_failed_cases failed, in $((tsan_processes + tsan_failed)) processes ($tsan_failed failed)"
passed=$((passed + tsan_passed))
failed=$((failed + tsan_failed))
if [ "$tsan_status" -ne 0 ]; then ctest_status=$tsan_status; fi
end_phase tsan

# fuzz_one HARNESS: runs one harness on its seed corpus; prints "ok NAME" or "FAILED NAME".
fuzz_one() {
  local harness=$1 name scratch seeds
  name=$(basename "$harness")
  scratch=$(mktemp -d)
  seeds=fuzz/corpus/$name
  mkdir -p "$seeds"
  # New inputs go to the scratch folder first; the committed seeds are only read.
  if "$harness" -runs="$fuzz_runs" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$log_dir/$name-" "$scratch" "$seeds" >"$log_dir/$name.log" 2>&1; then
    echo "ok $name"
  else
    echo "FAILED $name"
  fi
  rm -rf "$scratch"
}
export -f fuzz_one
export fuzz_runs fuzz_seconds log_dir

fuzz_failed=0
fuzz_total=0
if [ "$ctest_status" -eq 0 ]; then
  echo "== fuzz smoke (${fuzz_runs} runs or ${fuzz_seconds} s per harness on its seed corpus, ${jobs} at a time)"
  find build/dev/fuzz -maxdepth 1 -type f -executable -name 'fuzz_*' | sort >"$log_dir/fuzzers.txt"
  xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {} <"$log_dir/fuzzers.txt" >"$log_dir/fuzz-results.txt"
  fuzz_total=$(wc -l <"$log_dir/fuzz-results.txt")
  while read -r result name; do
    if [ "$result" = ok ]; then
      echo "fuzz $name: ok"
    else
      echo "fuzz $name: FAILED"; tail -40 "$log_dir/$name.log"
      fuzz_failed=$((fuzz_failed + 1))
    fi
  done < <(sort -k2 "$log_dir/fuzz-results.txt")
  if [ "$fuzz_total" -ne "$(wc -l <"$log_dir/fuzzers.txt")" ]; then
    echo "fuzz: some harnesses gave no result"; fuzz_failed=$((fuzz_failed + 1))
  fi
fi
end_phase fuzz

trap - EXIT
print_phases
echo "fuzz: $((fuzz_total - fuzz_failed)) passed, $fuzz_failed failed"
echo "summary: $((passed + fuzz_total - fuzz_failed)) passed, $((failed + fuzz_failed)) failed"
if [ "$ctest_status" -ne 0 ] || [ "$fuzz_failed" -ne 0 ]; then
  exit 1
fi
