#!/usr/bin/env bash
# The browser build's tests, after scripts/build-web.sh: the scenario suite
# with vandu-sim compiled to WebAssembly and run under node, against the same
# expected traces as the native build; then the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh --web-test
export PATH="/usr/bin:$PATH"

root=$PWD
sim=(node "$root/build-web/sim/vandu-sim.js")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# run_scenario.cmake runs one program: this one runs vandu-sim under node.
printf '#!/bin/sh\nexec %s "$@"\n' "${sim[*]}" >"$work/vandu-sim"
chmod +x "$work/vandu-sim"

passed=0 failed=0
for script in tests/scenarios/*.vsim; do
  name=$(basename "$script" .vsim)
  # In the scratch folder: a differing trace is written beside the run.
  if (cd "$work" && timeout 120 cmake -DSIM="$work/vandu-sim" -DSCRIPT="$root/$script" \
        -DEXPECTED="$root/${script%.vsim}.expected" -P "$root/tests/run_scenario.cmake") \
        >"$work/$name.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "web scenario $name failed:"
    cat "$work/$name.log"
  fi
done
echo "web scenarios: $passed passed, $failed failed"

status=0
timeout 900 /usr/bin/python3 tests/web/page_test.py build-web/site "${sim[*]}" || status=$?
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
