#!/usr/bin/env bash
# Launch to an interactive title as a whole process in a real window: the game started under its own Xvfb on a
# fresh data folder, Space pressed as soon as the studio logo's state begins, and the time taken until the title
# has faded in and takes input. The game's debug print (VELLACOR_DEBUG_PRINT) says when each state begins and
# when a screen transition is over; each line is stamped as it arrives. The work is what remains of the launch
# once the fixed waits (the start-up's 100 ms pause that looks for a held Shift, the loading screen's two 100 ms
# pauses on its full bar, the logo's 600 ms fade and the title's 750 ms fade: 1.65 s) and this script's own
# reaction to the logo (from its state's line to the key sent) are taken out. The script waits for the lines in
# blocking reads, so it takes no processor time from the game on the cores they share. Prints each run, then the
# medians.
#
#   bench/launch_to_title.sh [BUILD_DIR] [RUNS]     defaults: build/release 5
#   GAME=path/to/vellacor picks another program (its content folder stays BUILD_DIR/game).
#
# Needs Xvfb and xdotool (scripts/install-deps.sh). Pin it like any measurement: taskset -c 7 bench/launch_to_title.sh
set -euo pipefail

build=${1:-build/release}
runs=${2:-5}
content="$build/game"
game=${GAME:-$content/vellacor}
[ -x "$game" ] || { echo "launch_to_title: $game is not built (cmake --build --preset release)" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "launch_to_title: needs Xvfb and xdotool (scripts/install-deps.sh)" >&2; exit 1; }

readonly fixed_ms=1650
. "$(dirname "$0")/xvfb_display.sh" launch

# Each line of the game's stderr with the moment it arrived, in ms.
stamp() {
  local line
  while IFS= read -r line; do
    printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"
  done
}
now_us() { echo "${EPOCHREALTIME/./}"; }
# wait_line PATTERN: the stamp (us) of the next line on fd 3 (the stamped lines, in order) matching PATTERN.
# A blocking read: the script takes no processor time from the game it measures while it waits (a loop that
# looks at the log every few ms would, on the same pinned cores).
wait_line() {
  local line
  while IFS= read -r -t 10 -u 3 line; do
    [[ "$line" == *"$1"* ]] && { echo "${line%% *}"; return 0; }
  done
  return 1
}

: >"$work/results"
for run in $(seq "$runs"); do
  home="$work/home-$run"
  mkdir -p "$home"
  log="$work/stderr-$run"
  lines="$work/lines-$run"
  mkfifo "$lines"
  t0=$(now_us)
  VELLACOR_DEBUG_PRINT=1 VELLACOR_DATA_HOME="$home" "$game" --content="$content" --window=sdl --gfx=soft \
    --audio=null 2> >(stamp | tee "$log" >"$lines") >/dev/null &
  app_pid=$!
  exec 3<"$lines"
  # The window shows before the loading screen: it is looked up once then (no polling loop runs beside the
  # starting game), so the key goes at once at the logo.
  wait_line "LOADING state begins" >/dev/null || { echo "launch_to_title: no loading" >&2; cat "$log" >&2; exit 1; }
  win=$(xdotool search --pid "$app_pid" --onlyvisible 2>/dev/null | head -n1 || true)
  [ -n "$win" ] || { echo "launch_to_title: the game showed no window" >&2; exit 1; }
  t_logo=$(wait_line "LOGO state begins") || { echo "launch_to_title: no logo" >&2; cat "$log" >&2; exit 1; }
  xdotool key --window "$win" space
  t_space=$(now_us)
  t_title=$(wait_line "TITLE state begins") || { echo "launch_to_title: no title" >&2; cat "$log" >&2; exit 1; }
  t_ready=$(wait_line "Screen transition over") || { echo "launch_to_title: no fade" >&2; cat "$log" >&2; exit 1; }
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  exec 3<&-
  # launch to the logo, the reaction, the logo's Space to the interactive title, the total and the work (ms)
  awk -v t0="$t0" -v l="$t_logo" -v s="$t_space" -v r="$t_ready" -v f="$fixed_ms" 'BEGIN {
    total = (r - t0) / 1000; react = (s - l) / 1000
    printf "%.0f %.0f %.0f %.0f %.0f\n", (l - t0) / 1000, react, (r - s) / 1000, total, total - react - f }' |
    tee -a "$work/results" | awk -v n="$run" '{printf "run %d: to logo %5d ms, reaction %4d ms, Space to title %5d ms, total %5d ms, work %5d ms\n", n, $1, $2, $3, $4, $5}'
done

median() { sort -n | awk '{a[NR] = $1} END {print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
col() { awk -v c="$1" '{print $c}' "$work/results" | median; }
echo "medians of $runs runs on $DISPLAY (load $(cut -d' ' -f1-3 /proc/loadavg)):" \
  "to logo $(col 1) ms, reaction $(col 2) ms, Space to title $(col 3) ms, total $(col 4) ms," \
  "work beyond the ${fixed_ms} ms of fixed waits $(col 5) ms"
