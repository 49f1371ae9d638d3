#!/usr/bin/env bash
# The browser build's tests, after scripts/build-web.sh: the scenario suite
# with vandu-sim compiled to WebAssembly, through CTest with node as its
# emulator; then the page in headless Chromium, also as an installed,
# offline web app, with what it says when it fails, and as on a phone; and
# in WebKitGTK (the engine family of Safari) under Xvfb and in Firefox ESR.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh --web-test
export PATH="/usr/bin:$PATH"

# The scenarios through CTest, node running vandu-sim (the emulator of the
# page's build), against the same expected traces as the native build.
scenarios=0
ctest --test-dir build-web/sim --output-on-failure -j "${VANDU_JOBS:-$(nproc)}" || scenarios=$?

sim=(node "$PWD/build-web/sim/vandu-sim.js")
status=0
# The touch controls' fingers-to-keys bookkeeping, under node.
timeout 60 node --test tests/web/touch_keys_test.js || status=$?
timeout 900 /usr/bin/python3 tests/web/page_test.py build-web/site "${sim[*]}" || status=$?
timeout 600 /usr/bin/python3 tests/web/app_test.py build-web/site "${sim[*]}" || status=$?
# The page on an emulated phone, both ways up, and what screen readers get.
timeout 900 /usr/bin/python3 tests/web/touch_test.py build-web/site "${sim[*]}" \
  platform/web/node_modules/axe-core/axe.min.js || status=$?
# The other engines: WebKitGTK (Safari's family) and Firefox ESR (Gecko).
timeout 600 /usr/bin/python3 tests/web/webkit_test.py build-web/site "${sim[*]}" || status=$?
timeout 600 /usr/bin/python3 tests/web/firefox_test.py build-web/site "${sim[*]}" || status=$?
[ "$scenarios" -eq 0 ] && [ "$status" -eq 0 ]
