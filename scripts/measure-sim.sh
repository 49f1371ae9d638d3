#!/usr/bin/env bash
# Times vandu-sim on one long random game: a seeded player holds the arrows,
# Z and X for a few ticks at a time and answers every game-over question Yes.
# Prints the ticks, then min/median/max ticks per second over RUNS runs.
#   scripts/measure-sim.sh [BUILD_DIR] [TICKS] [RUNS]
# Profile the same game with `perf record -g BUILD_DIR/vandu-sim SCRIPT`
# (Debian's linux-perf; scripts/install-deps.sh --measure installs it).
set -euo pipefail
build=${1:-build}
ticks=${2:-5000000}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script="$work/game.vsim"

# awk's own generator, seeded: the same game every time.
awk -v ticks="$ticks" 'BEGIN {
  srand(8)
  split("37 38 39 40 90 88", keys, " ")
  print "rng lcg 12345"
  print "answer yes 100000000"
  print "start"
  done = 0
  while (done < ticks) {
    key = keys[1 + int(rand() * 6)]
    hold = 1 + int(rand() * 12)
    if (done + hold > ticks) hold = ticks - done
    print "down " key
    print "tick " hold
    print "up " key
    done += hold
  }
  print "state"
}' >"$script"

rates=()
for _ in $(seq "$runs"); do
  # Each run writes a fresh file: truncating the last run's trace is the
  # shell's work, not vandu-sim's, and would fall inside the timed interval.
  # The shell's own clock (microseconds): a `date` started inside the
  # interval would add its own start-up to it, a millisecond or two.
  rm -f "$work/trace"
  start=${EPOCHREALTIME//[!0-9]/}
  "$build/vandu-sim" "$script" >"$work/trace"
  end=${EPOCHREALTIME//[!0-9]/}
  rates+=("$(awk -v t="$ticks" -v us=$((end - start)) 'BEGIN { printf "%.2f", t / us }')")
done
echo "ticks: $ticks  trace lines: $(wc -l <"$work/trace")  $(tail -n1 "$work/trace" | head -c 120)"
printf '%s\n' "${rates[@]}" | sort -g | awk '{ r[NR] = $1 } END {
  printf "M ticks/s: min %.2f  median %.2f  max %.2f (%d runs)\n", r[1], r[int((NR + 1) / 2)], r[NR], NR }'
