#!/usr/bin/env bash
# Runs the desktop tests (label desktop: the in-process platform, the real
# window, the window manager's frame, the signals) RUNS times (default 40) in
# BUILD (default build) while BUSY processes (default 15) keep the cores
# busy, every run to its end; prints each run's result, keeps the output of
# a failing run in BUILD/under-load/run-N.log and fails when any run did.
# The busy processes are started here and ended by their PIDs.
# Usage: scripts/desktop-under-load.sh [RUNS] [BUSY] [BUILD] [CTEST-ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-40}
busy=${2:-15}
build=${3:-build}
shift $(($# < 3 ? $# : 3))
filter=("$@")
[ ${#filter[@]} -gt 0 ] || filter=(-L desktop)
pids=()
stop() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop EXIT
for _ in $(seq 1 "$busy"); do
  sh -c 'while :; do :; done' &
  pids+=($!)
done
logs=$build/under-load
mkdir -p "$logs"
failed=0
for run in $(seq 1 "$runs"); do
  start=$(date +%s)
  if ctest --test-dir "$build" --output-on-failure -j "${VANDU_JOBS:-4}" "${filter[@]}" >"$logs/run.log" 2>&1; then
    echo "run $run: passed ($(($(date +%s) - start)) s, load $(cut -d' ' -f1 /proc/loadavg))"
  else
    failed=$((failed + 1))
    mv "$logs/run.log" "$logs/run-$run.log"
    echo "run $run: FAILED, kept in $logs/run-$run.log:"
    grep -E '\*\*\*Failed|\*\*\*Timeout|Failed  ' "$logs/run-$run.log" | head -n 10
  fi
done
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
