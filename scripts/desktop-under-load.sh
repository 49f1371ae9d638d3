#!/usr/bin/env bash
# Runs the desktop tests (label desktop: the in-process platform, the real
# window, the window manager's frame) RUNS times (default 60) in BUILD (default build)
# while BUSY processes (default 30) keep every core busy; stops at the first
# failure. The busy processes are started here and ended by their PIDs.
# Usage: scripts/desktop-under-load.sh [RUNS] [BUSY] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-60}
busy=${2:-30}
build=${3:-build}
pids=()
stop() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop EXIT
for _ in $(seq 1 "$busy"); do
  sh -c 'while :; do :; done' &
  pids+=($!)
done
ctest --test-dir "$build" --output-on-failure -j "${VANDU_JOBS:-4}" --repeat until-fail:"$runs" -L desktop
