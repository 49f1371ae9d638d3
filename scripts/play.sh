#!/usr/bin/env bash
# Installs what is missing to build and play (no test or document tools),
# builds VANDU (the game, vandu-sim, the desktop entry and the icons, all
# that `cmake --install build` puts in place) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDU_TESTS=OFF
cmake --build build -j "${VANDU_JOBS:-$(nproc)}"
exec build/vandu
