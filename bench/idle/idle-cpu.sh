#!/usr/bin/env bash
# The idle cost of the real whiteboard: boardapp from a tree's install image on a virtual
# screen of its own (the simulated camera and pen receiver, nothing on the page, nobody
# touching it), its CPU time over SECONDS (30) after start-up, as a share of one core; and the
# same for an idle Qt window. Writes the figures as a benchmark result (IdleBoard, IdleQtWindow,
# counter cpu_pct) for scripts/bench-report.py.
#   bench/idle/idle-cpu.sh <build tree> <result.json>
set -euo pipefail
tree=$(cd "$1" && pwd)
result=$2
seconds=${SECONDS_IDLE:-30}
settle=${SETTLE_SECONDS:-10}
image="$tree/image"
helper="$tree/bench/helpers/idle_qt_window"
for need in Xvfb; do
  command -v $need >/dev/null || { echo "idle-cpu: needs $need" >&2; exit 2; }
done
[ -x "$image/boardapp" ] && [ -x "$helper" ] || { echo "idle-cpu: boardapp or idle_qt_window not built in $tree" >&2; exit 2; }

work=$(mktemp -d /tmp/idle-cpu-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

export DISPLAY=":$display" HOME="$work/home" SUITE_SETTINGS_ROOT="$work/settings"
export XDG_RUNTIME_DIR="$work/runtime" SUITE_SIMULATED_CAMERA=1 SUITE_SIMULATED_RECEIVER=1
export SUITE_MESSAGE_BOX_LOG="$work/boxes"
mkdir -p "$HOME" "$SUITE_SETTINGS_ROOT" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ -x "$tree/tools/suite_regset" ]; then
  "$tree/tools/suite_regset" HKLM 'Software\boardapp\General' Location "$image/" >/dev/null
fi

ticks() { # user + system time of a process and all its threads, in clock ticks
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Percent of one core the command uses over $seconds once it has settled.
measure() {
  "$@" >"$work/out-$(basename "$1")" 2>&1 &
  local pid=$!
  pids+=($pid)
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle-cpu: $1 ended early:" >&2
    tail -5 "$work/out-$(basename "$1")" >&2
    echo -1
    return
  fi
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.3f\n", 100 * (a - b) / hz / s }'
}

board=$(measure "$image/boardapp")
window=$(measure "$helper")
echo "idle over ${seconds} s: boardapp ${board}% of a core, an idle Qt window ${window}%"
cat >"$result" <<EOF
{"benchmarks": [
 {"name": "IdleBoard", "run_name": "IdleBoard", "run_type": "iteration", "cpu_pct": $board, "seconds": $seconds},
 {"name": "IdleQtWindow", "run_name": "IdleQtWindow", "run_type": "iteration", "cpu_pct": $window, "seconds": $seconds}
]}
EOF
[ "$board" != "-1" ] && [ "$window" != "-1" ]
