#!/usr/bin/env bash
# The game at rest in a real window: the title, the first level reached by clicks, and under weather the rainy
# fourth level (behind its sign and after) and the snowy ninth (the first of the second town), reached by the
# developer's level jump; each measured over a stretch of seconds with no input (the share of one core, the
# resident memory at the end and its peak), beside a bare SDL2 window presenting a 1024 x 768 frame at 60 fps in
# the same display (bench_bare_window).
# Runs under its own Xvfb; prints each run, then the medians and their ratio to the bare window.
#
#   bench/window_at_rest.sh [BUILD_DIR] [SECONDS] [RUNS]     defaults: build/release 30 5
#   WEATHER=0 leaves the rainy and snowy levels out.
#
# Needs Xvfb and xdotool (scripts/install-deps.sh). Pin it like any measurement: taskset -c 7 bench/window_at_rest.sh
set -euo pipefail

build=${1:-build/release}
seconds=${2:-30}
runs=${3:-5}
game="$build/game/vellacor"
bare="$build/bench/bench_bare_window"
for f in "$game" "$bare"; do
  [ -x "$f" ] || { echo "window_at_rest: $f is not built (cmake --build --preset release)" >&2; exit 1; }
done
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "window_at_rest: needs Xvfb and xdotool (scripts/install-deps.sh)" >&2; exit 1; }

. "$(dirname "$0")/xvfb_display.sh" window

tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

# measure PID: the share of one core over $seconds, then the resident and peak memory in MB.
measure() {
  local pid=$1 t0 t1 w0 w1
  t0=$(cpu_ticks "$pid"); w0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(cpu_ticks "$pid"); w1=$(date +%s.%N)
  awk -v d="$((t1 - t0))" -v tck="$tck" -v w="$(echo "$w1 - $w0" | bc)" -v rss="$(status_kb "$pid" VmRSS)" \
    -v hwm="$(status_kb "$pid" VmHWM)" 'BEGIN {printf "%.1f %.1f %.1f\n", 100 * d / tck / w, rss / 1024, hwm / 1024}'
}

wait_window() {
  local pid=$1
  for _ in $(seq 100); do
    win=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}

# Ends the script when the program's window is gone, saying whether the program still runs and what it wrote last.
window_gone() {
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "window_at_rest: the window $1 is gone while its program still runs" >&2
  else
    wait "$app_pid" 2>/dev/null && status=0 || status=$?
    echo "window_at_rest: the program ended (status $status) and its window with it" >&2
  fi
  tail -n 20 "$work/game.log" >&2 2>/dev/null || true
  exit 1
}

# A click at a point of the 1024 x 768 logical screen, mapped into the window's drawing area, which the game
# scales evenly (bars where the aspect differs).
click() {
  local win=$1 x=$2 y=$3 geom w h
  # A window made anew since it was found is looked up again by its program.
  geom=$(xdotool getwindowgeometry --shell "$win" 2>/dev/null) ||
    { win=$(wait_window "$app_pid") && geom=$(xdotool getwindowgeometry --shell "$win" 2>/dev/null); } ||
    window_gone "$1"
  w=$(echo "$geom" | awk -F= '$1 == "WIDTH" {print $2}')
  h=$(echo "$geom" | awk -F= '$1 == "HEIGHT" {print $2}')
  read -r px py < <(awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" 'BEGIN {
    s = w / 1024 < h / 768 ? w / 1024 : h / 768; printf "%d %d\n", (w - 1024 * s) / 2 + x * s, (h - 768 * s) / 2 + y * s }')
  xdotool mousemove --window "$win" "$px" "$py" click 1 2>/dev/null || window_gone "$win"
}

# start_game RUN [SWITCH...]: a fresh player's game at rest on the title.
start_game() {
  local home="$work/home-$1"
  shift
  rm -rf "$home"; mkdir -p "$home"
  VELLACOR_DATA_HOME="$home" "$game" --window=sdl --gfx=soft --audio=null "$@" >"$work/game.log" 2>&1 &
  app_pid=$!
  win=$(wait_window "$app_pid") || { echo "window_at_rest: the game showed no window" >&2; exit 1; }
  # The logo ends at Space; the title fades in and comes to rest.
  sleep 3; xdotool key --window "$win" space; sleep 5
}

stop_app() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# Where the title's Play, the map's first level and the level sign's Play lie on the logical screen.
PLAY_X=${PLAY_X:-512} PLAY_Y=${PLAY_Y:-618}
LEVEL_X=${LEVEL_X:-156} LEVEL_Y=${LEVEL_Y:-584}
SIGN_X=${SIGN_X:-754} SIGN_Y=${SIGN_Y:-525}

# From the title of a game started with -DEVMODE: the level jump's dialog takes the level's number, and the level
# comes to rest behind its sign. The keys go to the focused window (a key sent to a window carries no modifiers),
# so a click on an empty part of the title focuses the game first.
jump_to_level() {
  local win=$1 level=$2
  click "$win" 100 100; sleep 0.5
  xdotool key --delay 100 ctrl+shift+l; sleep 2
  xdotool key --delay 100 ctrl+a "$level" Return; sleep 8
}

weather=${WEATHER:-1}
stages="bare title level"
[ "$weather" = 0 ] || stages="$stages sign rain snow"
for what in $stages; do : >"$work/$what"; done
for run in $(seq "$runs"); do
  "$bare" 0 &
  app_pid=$!
  wait_window "$app_pid" >/dev/null; sleep 2
  measure "$app_pid" | tee -a "$work/bare" | sed "s/^/run $run bare window:  /"
  stop_app

  start_game "$run"
  measure "$app_pid" | tee -a "$work/title" | sed "s/^/run $run title:        /"
  click "$win" "$PLAY_X" "$PLAY_Y"; sleep 4
  click "$win" "$LEVEL_X" "$LEVEL_Y"; sleep 5
  click "$win" "$SIGN_X" "$SIGN_Y"; sleep 4
  measure "$app_pid" | tee -a "$work/level" | sed "s/^/run $run level:        /"
  stop_app

  [ "$weather" = 0 ] && continue
  for what in rain:4 snow:9; do
    start_game "$run" -DEVMODE
    jump_to_level "$win" "${what#*:}"
    # The rain also falls behind the level's sign, over a still town.
    [ "${what%:*}" = rain ] && measure "$app_pid" | tee -a "$work/sign" | sed "s/^/run $run rain sign:    /"
    click "$win" "$SIGN_X" "$SIGN_Y"; sleep 4
    measure "$app_pid" | tee -a "$work/${what%:*}" | sed "s/^/run $run ${what%:*} level:   /"
    stop_app
  done
done

median() { sort -n | awk '{a[NR] = $1} END {print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
col() { awk -v c="$2" '{print $c}' "$work/$1" | median; }
bare_cpu=$(col bare 1)
echo "medians of $runs runs of ${seconds} s on $DISPLAY (load $(cut -d' ' -f1-3 /proc/loadavg)): core %, RSS MB, peak MB, core % / bare"
for what in $stages; do
  cpu=$(col "$what" 1)
  printf "%-12s %6.1f %% %7.1f MB %7.1f MB   x%.1f\n" "$what" "$cpu" "$(col "$what" 2)" "$(col "$what" 3)" \
    "$(awk -v a="$cpu" -v b="$bare_cpu" 'BEGIN {print (b > 0 ? a / b : 0)}')"
done
