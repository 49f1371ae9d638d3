#!/usr/bin/env bash
# Fuzzes the vandu-sim script reader and runner, the tune player and the
# soundfont reader with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer: all three at once for SECONDS seconds each
# (default 60), from a fixed seed. Fails on any
# crash, leak, hang (an input running over 10 s) or sanitizer report; the
# input that did it is left in build-fuzz/ and named in the log shown.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh --test

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANDU_FUZZ=ON -DVANDU_DESKTOP=OFF -DVANDU_TESTS=OFF >/dev/null
cmake --build build-fuzz --target script_fuzz musicplay_fuzz soundfont_fuzz -j "${VANDU_JOBS:-$(nproc)}"

# Seeds: the scenario scripts, the committed tunes for the player, and for
# the soundfont reader the system's General MIDI font's tables with small
# fonts made for it. New inputs the fuzzer finds go to build-fuzz/corpus/,
# kept for the next run.
rm -rf build-fuzz/seeds
mkdir -p build-fuzz/seeds/script build-fuzz/corpus/script build-fuzz/corpus/musicplay \
  build-fuzz/corpus/soundfont
cp tests/scenarios/*.vsim build-fuzz/seeds/script/
font=(/usr/share/sounds/sf2/TimGM6mb.sf2)
[ -f "${font[0]}" ] || font=()
python3 tests/fuzz/soundfont_seeds.py build-fuzz/seeds/soundfont "${font[@]}"

run() {  # NAME EXTRA-FLAGS...: runs one target in the background
  local name=$1
  shift
  (cd build-fuzz && exec "./${name}_fuzz" -seed=1 -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$@" >"${name}_fuzz.log" 2>&1) &
}
run script -dict="$PWD/tests/fuzz/script.dict" corpus/script seeds/script
script=$!
run musicplay corpus/musicplay "$PWD/tests/fuzz/musicplay_seeds"
musicplay=$!
run soundfont corpus/soundfont seeds/soundfont
soundfont=$!

failed=0
for name in script musicplay soundfont; do
  pid=${!name}
  if wait "$pid"; then
    echo "fuzz $name: $(grep -m1 -E '^Done [0-9]+ runs' "build-fuzz/${name}_fuzz.log")"
  else
    echo "fuzz $name: FAILED; build-fuzz/${name}_fuzz.log ends:"
    tail -n 40 "build-fuzz/${name}_fuzz.log"
    failed=1
  fi
done
exit "$failed"
