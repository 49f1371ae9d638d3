#!/usr/bin/env bash
# Installs what is missing (Xvfb and xdotool too), builds everything and runs
# every test: once in a normal build, and the rules' tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANDU_SANITIZE=ON -DVANDU_DESKTOP=OFF
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The Windows build, cross-compiled and tested under Wine.
tests/win32/run.sh build
