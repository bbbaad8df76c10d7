# Sourced by the window scripts of bench/: a scratch folder ($work), a display of the script's own (its number
# chosen by the server) and the game's sound and network off. The caller sets $app_pid when it starts the game;
# both are ended, and the folder removed, on exit. The server keeps its state when its last client leaves
# (-noreset): a script starts one program after another on it, and one that met a server in its reset would fail.
work=$(mktemp -d "/tmp/vellacor-${1:-bench}-XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 7>"$work/display"
Xvfb -displayfd 7 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export VELLACOR_AUDIO=null VELLACOR_NET=null
