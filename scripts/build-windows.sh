#!/usr/bin/env bash
# Cross-builds the Windows programs vandu.exe and vandu-sim.exe (64-bit,
# static, nothing to install) with mingw-w64 in build-win64, and packs them
# with the README and the licence into build-win64/vandu-VERSION-win64.zip.
# Installs the Debian packages it needs first; with --test also Wine and the
# tools of the Windows tests (tests/win32/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANDU_WIN64_BUILD:-build-win64}
scripts/install-deps.sh --windows "$@"
# The tests, built from GoogleTest's source, only for the test run.
tests=OFF
case " $* " in *" --test "*) tests=ON ;; esac

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVANDU_TESTS=$tests
cmake --build "$build" -j "${VANDU_JOBS:-$(nproc)}"
cmake --build "$build" --target windows_zip
ls "$build"/vandu-*-win64.zip
