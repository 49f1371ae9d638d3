#!/usr/bin/env bash
# The slow sound series of docs/performance.md: RUNS runs (default 20) of the
# game through a fresh private sound server for every condition: the server's
# own buffering and servers that keep 20, 60 and 200 ms, each quiet and with
# 15 busy processes; the reference click track beside each; then the
# processor use of the waiting game, of play and of the references. Writes
# everything under OUT (default build/measure-sound) and prints a summary.
#   scripts/measure-sound.sh BUILD_DIR [RUNS] [OUT] [SERVERS...]
# SERVERS: pulseaudio (the default) and/or pipewire.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-20}
out=${3:-$build/measure-sound}
shift $(($# < 3 ? $# : 3))
servers=("${@:-pulseaudio}")
[ ${#servers[@]} -eq 0 ] && servers=(pulseaudio)
export VANDU_APP_ID=$(sed -n 's/^set(VANDU_APP_ID \(.*\))/\1/p' CMakeLists.txt)
mkdir -p "$out"
summary="$out/summary.txt"
: >"$summary"

# p50 / p99 / max of the absolute values on standard input.
stats() {
  tr ' ' '\n' | grep -v '^$' | awk '{ v = $1 < 0 ? -$1 : $1; print v }' | sort -g |
    awk '{ a[NR] = $1 } END { if (NR == 0) { print "-"; exit }
      p50 = a[int((NR - 1) * 0.5) + 1]; p99 = a[int((NR - 1) * 0.99) + 1];
      printf "%.3f / %.3f / %.3f ms (%d notes)", p50, p99, a[NR], NR }'
}

# min / median / max of the milliseconds after FIELD= in FILE's lines.
spread() {
  sed -n "s/.*$1=\([-0-9.]*\).*/\1/p" "$2" | sort -g |
    awk '{ a[NR] = $1 } END { printf "%s / %s / %s ms", a[1], a[int((NR + 1) / 2)], a[NR] }'
}

for server in "${servers[@]}"; do
  for busy in 0 15; do
    for latency in default 20 60 200; do
      dir="$out/$server-$latency-busy$busy"
      BUSY=$busy tests/sound/sound_runs.sh "$server" "$latency" "$runs" "$dir" \
        "$build/sound_probe" "$build/vandu" >/dev/null 2>&1
      failed=$(grep -c 'status=[^0]' "$dir/figures.all")
      zero=$(sed -n 's/.*zero_runs=\([0-9]*\).*/\1/p' "$dir/figures.all" | awk '{ s += $1 } END { print s + 0 }')
      steps=$(sed -n 's/.*discontinuities=\([0-9]*\).*/\1/p' "$dir/figures.all" | awk '{ s += $1 } END { print s + 0 }')
      key=$(spread key_to_fanfare_ms "$dir/figures.all")
      dig=$(spread key_to_dig_ms "$dir/figures.all")
      corked=$(grep -c 'corked=1' "$dir/figures.all")
      errors=$(sed 's/^errors_ms//' "$dir/errors.all" | stats)
      moved=$(sed -n 's/.*moved_notes=\([0-9]*\).*/\1/p' "$dir/figures.all" | awk '{ s += $1 } END { print s + 0 }')
      unplaced=$(sed -n 's/.*unplaced_notes=\([0-9]*\).*/\1/p' "$dir/figures.all" | awk '{ s += $1 } END { print s + 0 }')
      # The reference through a server set up the same way.
      mkdir -p "$dir/clicks"
      # With the server's own buffering, the click track asks for what the
      # game's stream asks for (60 ms).
      clicks="env PULSE_LATENCY_MSEC=${latency/default/60} $build/click_track"
      ref=$(BUSY=$busy tests/sound/with_sound_server.sh "$server" "$dir/clicks/server" \
        "$build/sound_probe" --clicks vandu_out.monitor "$dir/clicks" "$clicks" 2>&1 | tail -n 1)
      echo "$server latency=$latency busy=$busy runs=$runs failed=$failed" \
        "onset error p50/p99/max $errors, $moved notes moved a block or more, $unplaced not placed; dropouts $zero zero runs, $steps steps" \
        "in $((runs * 18)) notes; key to fanfare min/median/max $key; corked at rest in $corked runs," \
        "Left key to the dig $dig; reference: $ref" | tee -a "$summary"
    done
  done
  tests/sound/with_sound_server.sh "$server" "$out/$server-cpu" tests/sound/measure_cpu.sh "$build" 3 |
    sed "s/^/$server /" | tee -a "$summary"
done
