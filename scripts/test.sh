#!/usr/bin/env bash
# Installs what is missing (Xvfb and xdotool too), builds everything and runs
# every test: once in a normal build, once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (a 10^5-tick soak among them); fuzzes the script
# runner, the tune player and the soundfont reader for 30 s each; then builds the browser page and
# runs its tests (node, headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
# VANDU_JOBS, the one job count of every build and test script (default:
# every core), reaches the scripts below through the environment.
export VANDU_JOBS=${VANDU_JOBS:-$(nproc)}
jobs=$VANDU_JOBS

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDU_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Everything again under the sanitizers, the desktop, the pictures and the
# synthesizer too. Leaks inside system libraries are suppressed, each for its
# reason, in tests/sanitizer/lsan.supp.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANDU_SANITIZE=ON -DVANDU_DESKTOP=ON
cmake --build build-sanitize -j "$jobs"
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The script runner, the tune player and the soundfont reader under
# libFuzzer, 30 s each (at once) from a fixed seed.
scripts/fuzz.sh 30

scripts/build-web.sh
tests/web/run.sh

# The Windows build, cross-compiled and tested under Wine.
tests/win32/run.sh build
