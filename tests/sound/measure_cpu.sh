#!/usr/bin/env bash
# Processor time, threads and wake-ups of the game through a real sound
# server, beside references measured in the same run; run by
# with_sound_server.sh (scripts/measure-sound.sh does):
#   measure_cpu.sh BUILD_DIR RUNS
# Each run measures 10 s of: the game waiting for its first key (3 s after
# its window appeared); a bare SDL window waiting the same way; the game
# being played, arrows held (Return to start, then Left, Down, Right, Up,
# 2.5 s each, with X's key repeat); click_track playing its clicks. For each
# it prints the share of one core over all threads, the threads, the
# wake-ups a second (context switches of every thread) and the sound
# server's share meanwhile.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-3}
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT

ns_of() {  # PIDS...: nanoseconds on the processor of every live thread
  for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done | awk '{ s += $1 } END { printf "%d\n", s }'
}
switches_of() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s }'
}
# PHASE: 10 s of PID, with ACTION run meanwhile (in the background).
measure() {
  local phase=$1 action=${2:-}
  local g0 s0 w0 g1 s1 w1 threads
  g0=$(ns_of "$pid"); s0=$(ns_of $SOUND_SERVER_PIDS); w0=$(switches_of "$pid")
  threads=$(ls /proc/"$pid"/task | wc -l)
  if [ -n "$action" ]; then $action; else sleep 10; fi
  g1=$(ns_of "$pid"); s1=$(ns_of $SOUND_SERVER_PIDS); w1=$(switches_of "$pid")
  awk -v p="$phase" -v g=$((g1 - g0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v t="$threads" \
    'BEGIN { printf "%s: %.3f %% of a core, %d threads, %.1f wake-ups/s, server %.3f %%\n", p, g / 1e8, t, w / 10, s / 1e8 }'
}
visible() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}
hold_arrows() {
  for key in Left Down Right Up; do
    xdotool keydown "$key"
    sleep 2.5
    xdotool keyup "$key"
  done
}

for run in $(seq "$runs"); do
  "$build/vandu" 2>/dev/null &
  pid=$!
  visible '^VANDU$'
  sleep 3
  # Once the entry notes have died away the output closes; a thread that
  # ends during the 10 s would take its time out of the sum.
  for _ in $(seq 100); do [ "$(ls /proc/"$pid"/task | wc -l)" -le 1 ] && break; sleep 0.1; done
  measure "run $run waiting"
  xdotool key Return
  sleep 1
  measure "run $run playing" hold_arrows
  kill "$pid"; wait "$pid" 2>/dev/null || true

  "$build/bare_window" &
  pid=$!
  visible '^bare$'
  sleep 3
  measure "run $run bare window"
  kill "$pid"; wait "$pid" 2>/dev/null || true

  "$build/click_track" 14 &
  pid=$!
  sleep 2
  measure "run $run click track"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  pid=""
done
