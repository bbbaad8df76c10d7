#!/usr/bin/env bash
# Two release builds measured side by side in one run, alternating before and after in every round: the game at
# rest in a real window beside the bare window (window_at_rest.sh), the launch to an interactive title
# (launch_to_title.sh), the busy frame and its ratio to a memcpy (bench_busy_frame), the headless level on the
# memory device (bench_headless_level) and the title and level at rest headless (bench_frame). Prints each
# round's figures as they come, then the medians of both builds and the load.
#
#   bench/before_after.sh BEFORE_TREE AFTER_TREE [RUNS] [SECONDS]     defaults: 5 30
#
# Each tree is a source tree with its release build in build/release. Pin it: taskset -c 0-1 bench/before_after.sh
set -euo pipefail

trees=("$1" "$2")
runs=${3:-5}
seconds=${4:-30}
names=(before after)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for tree in "${trees[@]}"; do
  for f in game/vellacor bench/bench_bare_window bench/bench_busy_frame bench/bench_headless_level bench/bench_frame; do
    [ -x "$tree/build/release/$f" ] || { echo "before_after: $tree/build/release/$f is not built" >&2; exit 1; }
  done
done

# counter NAME: the value of a benchmark's user counter on stdin.
counter() { grep -o "$1=[0-9.]*k\?" | head -n1 | sed 's/.*=//; s/k$/*1000/' | bc -l; }

for run in $(seq "$runs"); do
  for i in 0 1; do
    tree=${trees[$i]} name=${names[$i]} r="$out/${names[$i]}"
    echo "== round $run, $name ($tree)"
    "$here/window_at_rest.sh" "$tree/build/release" "$seconds" 1 | tee "$out/window" | grep '^run'
    for what in bare title level; do
      awk -v w="$what" '$1 == "run" && $3 ~ "^" w {print $(NF - 2), $(NF - 1), $NF}' "$out/window" >>"$r.$what"
    done
    "$here/launch_to_title.sh" "$tree/build/release" 1 | tee "$out/launch" | grep '^run'
    grep '^run' "$out/launch" | sed 's/.*work *\([0-9-]*\) ms.*/\1/' >>"$r.launch"
    (cd "$tree" && build/release/bench/bench_busy_frame 2>/dev/null) >"$out/busy"
    echo "$(counter frame_ms <"$out/busy") $(counter x_memcpy <"$out/busy")" | tee -a "$r.busy" | sed 's/^/busy frame ms, x memcpy: /'
    (cd "$tree" && build/release/bench/bench_headless_level --benchmark_filter='HeadlessLevel/memory' 2>/dev/null) >"$out/headless"
    counter x_real_time <"$out/headless" | tee -a "$r.headless" | sed 's/^/headless x real time: /'
    (cd "$tree" && build/release/bench/bench_frame --benchmark_filter='AtRest' 2>/dev/null) >"$out/frame"
    for bm in TitleAtRest LevelAtRest; do
      echo "$(grep "BM_$bm" "$out/frame" | counter core_percent) $(grep "BM_$bm" "$out/frame" | counter peak_mb)" |
        tee -a "$r.$bm" | sed "s/^/BM_$bm core %, peak MB: /"
    done
  done
done

median() { sort -g | awk '{a[NR] = $1} END {print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
med() { awk -v c="$2" '{print $c}' "$1" | median; }
echo
echo "medians of $runs alternating rounds (load at the end $(cut -d' ' -f1-3 /proc/loadavg)):"
printf "%-34s %-24s %-24s\n" "" before after
row() {
  local label=$1 fmt=$2 kind=$3; shift 3
  local cells=()
  for name in "${names[@]}"; do
    local vals=()
    for c in "$@"; do vals+=("$(med "$out/$name.$kind" "$c")"); done
    # shellcheck disable=SC2059
    cells+=("$(printf "$fmt" "${vals[@]}")")
  done
  printf "%-34s %-24s %-24s\n" "$label" "${cells[0]}" "${cells[1]}"
}
row "bare window (core %, RSS MB)" "%s %% / %s MB" bare 1 2
row "title at rest (core %, RSS MB)" "%s %% / %s MB" title 1 2
row "level at rest (core %, RSS MB)" "%s %% / %s MB" level 1 2
row "launch work beyond fixed waits" "%s ms" launch 1
row "busy frame 1280x800 (x memcpy)" "%.2f ms (x%.1f)" busy 1 2
row "headless level, memory device" "%.0fx real time" headless 1
row "BM_TitleAtRest (core %, peak MB)" "%.2f %% / %.1f MB" TitleAtRest 1 2
row "BM_LevelAtRest (core %, peak MB)" "%.2f %% / %.1f MB" LevelAtRest 1 2
