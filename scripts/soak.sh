#!/usr/bin/env bash
# Soak: a seeded random player plays TICKS ticks (default 1000000) of the
# real rules under AddressSanitizer and UndefinedBehaviorSanitizer, checking
# after every key and every tick what every real game keeps.
# Usage: scripts/soak.sh [TICKS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
ticks=${1:-1000000}
seed=${2:-1}
scripts/install-deps.sh --test
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANDU_SANITIZE=ON >/dev/null
cmake --build build-sanitize --target vandu-soak -j "${VANDU_JOBS:-$(nproc)}"
build-sanitize/vandu-soak "$ticks" "$seed"
