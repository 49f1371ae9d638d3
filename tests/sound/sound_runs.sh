#!/usr/bin/env bash
# Plays the game RUNS times through a fresh private sound server each time
# and checks each recording with sound_probe:
#   sound_runs.sh pulseaudio|pipewire LATENCY RUNS OUTDIR SOUND_PROBE VANDU
# LATENCY is "default" (the server's own buffering, as SDL asks for it) or
# the milliseconds the server is to keep (PULSE_LATENCY_MSEC, for the game
# alone). The fanfare's first note must come within 40 ms of the key with
# the server's own buffering and when it keeps up to 60 ms; beyond that the
# time is told, not checked.
# BUSY=N adds N spinning processes. SCHED=1 records the scheduler
# system-wide beside each run (perf sched, run N's OUTDIR/runN/sched.data)
# for note_deadlines.py. Every run's figures go to OUTDIR/figures.all; exits
# 1 when any run failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=$1 latency=$2 runs=$3 out=$4
probe=$(realpath "$5") vandu=$(realpath "$6")
mkdir -p "$out"
: >"$out/figures.all"
game=("$vandu")
keyMs=40
if [ "$latency" != default ]; then
  game=(env PULSE_LATENCY_MSEC="$latency" "$vandu")
  [ "$latency" -gt 60 ] && keyMs=0
fi
failed=0
for run in $(seq "$runs"); do
  dir="$out/run$run"
  rm -rf "$dir"
  mkdir -p "$dir"
  sched=()
  [ -n "${SCHED:-}" ] && sched=(perf sched record -q -k CLOCK_MONOTONIC -o "$dir/sched.data" --)
  "$here/with_sound_server.sh" "$kind" "$dir/server" \
    "${sched[@]}" "$probe" vandu_out.monitor "$dir" "$keyMs" "${game[@]}" >"$dir/probe.txt" 2>&1
  status=$?
  line=$(head -n 1 "$dir/probe.txt")
  load=$(cut -d' ' -f1 /proc/loadavg)
  echo "$kind latency=$latency busy=${BUSY:-0} run=$run load=$load status=$status $line" |
    tee -a "$out/figures.all"
  sed -n 's/^errors_ms/errors_ms/p' "$dir/figures.txt" 2>/dev/null >>"$out/errors.all"
  if [ $status -ne 0 ]; then
    failed=1
    cat "$dir/probe.txt"
  fi
done
exit $failed
