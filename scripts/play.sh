#!/usr/bin/env bash
# Installs what is missing, builds VANDU and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target vandu -j "${VANDU_JOBS:-$(nproc)}"
exec build/vandu
