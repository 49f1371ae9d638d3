#!/usr/bin/env bash
# Measures the desktop program in an X server of its own: processor time and
# resident memory while the game waits for its first key, the tick rhythm of
# the real event loop, and (with a path) a screenshot of the start board.
#   tests/desktop/measure_desktop.sh BUILD_DIR [SCREENSHOT.png]
set -euo pipefail
build=${1:?build directory}
shot=${2:-}

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" number
export DISPLAY=":$number"
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT

"$build/vandu" &
game=$!
sleep 2
window=$(xdotool search --sync --name '^VANDU$' | head -n1)

# Time on the processor in nanoseconds, from the scheduler's own account.
cpu_ns() { cut -d' ' -f1 "/proc/$game/schedstat"; }
before=$(cpu_ns)
sleep 10
after=$(cpu_ns)
awk -v d=$((after - before)) 'BEGIN { printf "idle processor use over 10 s: %.3f %% of one core\n", d / 1e8 }'
grep -E 'VmRSS|VmHWM' "/proc/$game/status"

if [ -n "$shot" ]; then
  import -window "$window" "$shot"
  echo "screenshot: $shot"
fi
kill "$game"
wait "$game" || true

"$build/vandu_tick_benchmark"
