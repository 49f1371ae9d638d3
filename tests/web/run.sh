#!/usr/bin/env bash
# The browser build's tests, after scripts/build-web.sh: the scenario suite
# with vandu-sim compiled to WebAssembly and run under node, against the same
# expected traces as the native build; then the page in headless Chromium,
# also as an installed, offline web app and with what it says when it fails;
# and in WebKitGTK (the engine family of Safari) under Xvfb.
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

# The soundfont cut leaves the font it reads as it was, keeps one preset and
# refuses a preset the font does not have.
cut_ok=1
cp /usr/share/sounds/sf2/TimGM6mb.sf2 "$work/in.sf2"
before=$(sha256sum <"$work/in.sf2")
build-web/soundfont_cut "$work/in.sf2" "$work/out.sf2" >/dev/null || cut_ok=0
[ "$(sha256sum <"$work/in.sf2")" = "$before" ] || { echo "soundfont_cut changed its input"; cut_ok=0; }
[ "$(stat -c %s "$work/out.sf2")" -lt $(( $(stat -c %s "$work/in.sf2") / 10 )) ] ||
  { echo "soundfont_cut kept more than one piano"; cut_ok=0; }
if build-web/soundfont_cut "$work/in.sf2" "$work/none.sf2" 99 99 2>/dev/null; then
  echo "soundfont_cut took a preset that is not there"
  cut_ok=0
fi
echo "web soundfont cut: $cut_ok passed, $((1 - cut_ok)) failed"

status=0
timeout 900 /usr/bin/python3 tests/web/page_test.py build-web/site "${sim[*]}" || status=$?
timeout 600 /usr/bin/python3 tests/web/app_test.py build-web/site "${sim[*]}" || status=$?
timeout 600 /usr/bin/python3 tests/web/webkit_test.py build-web/site "${sim[*]}" || status=$?
[ "$failed" -eq 0 ] && [ "$cut_ok" -eq 1 ] && [ "$status" -eq 0 ]
