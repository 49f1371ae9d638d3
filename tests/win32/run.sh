#!/usr/bin/env bash
# tests/win32/run.sh [LINUX_BUILD]: cross-builds the Windows programs and
# their tests (scripts/build-windows.sh) and runs them under Wine: the unit
# tests, the scenarios against the same expected traces as on Linux and the
# imports check through CTest, then the real vandu.exe end to end in its own
# X server. LINUX_BUILD (default build) is a Linux build of this tree: its
# vandu-sim and cell pixels are what the Windows screen is compared with.
# With VANDU_UNDER_LOAD="RUNS BUSY" it runs only the CTest suite, RUNS times
# beside BUSY busy processes, and fails when any run does.
set -euo pipefail
cd "$(dirname "$0")/../.."
linux=${1:-build}
build=${VANDU_WIN64_BUILD:-build-win64}
scripts/build-windows.sh --test
export VANDU_WINEPREFIX=$PWD/$build/wine-prefix
tests/win32/wine-prefix.sh "$VANDU_WINEPREFIX"

# One wineserver for all of CTest's programs; Wine's services start with the
# first program, here, so that none of them holds a test's output open.
(
  export WINEPREFIX=$VANDU_WINEPREFIX WINEDEBUG=-all
  wineserver --foreground --persistent &
  server=$!
  trap 'wineserver -k || true; wait $server || true' EXIT
  # A client that comes while the server is still starting can fail (seen
  # on a loaded machine): this first program is tried again.
  for try in 1 2 3; do
    "$build/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 && break
    [ "$try" -lt 3 ] && sleep 1
  done
  if [ -n "${VANDU_UNDER_LOAD:-}" ]; then
    # VANDU_UNDER_LOAD="RUNS BUSY": the suite RUNS times beside BUSY busy
    # processes (scripts/desktop-under-load.sh), and nothing else.
    read -r runs busy <<<"$VANDU_UNDER_LOAD"
    scripts/desktop-under-load.sh "$runs" "$busy" "$build" --timeout 120
    exit
  fi
  ctest --test-dir "$build" --output-on-failure -j "${VANDU_JOBS:-$(nproc)}" --timeout 120
)
[ -z "${VANDU_UNDER_LOAD:-}" ] || exit 0

# The window, with a wineserver of its own that starts on its X server.
timeout 600 python3 tests/win32/window_test.py --wine "$build/wine-run.sh" \
  --prefix "$VANDU_WINEPREFIX" --program "$build/vandu.exe" \
  --sim "$linux/vandu-sim" --masks "$linux/vandu_cell_masks" \
  --window-tests "$build/vandu_win32_window_tests.exe" \
  --start-failure "$build/vandu_win32_start_failure_probe.exe"
