#!/usr/bin/env bash
# Builds the browser page into build-web/site: the game compiled to
# WebAssembly with Debian's emscripten, the synthesizer (js-synthesizer,
# FluidSynth compiled to WebAssembly, pinned in platform/web/package-lock.json),
# the soundfont and the page itself. Any static web server can serve the
# folder; scripts/serve-web.sh serves it on this machine. Also builds
# vandu-sim for node (build-web/sim), which the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web

# Debian's emscripten runs its tools on node and finds its own modules
# (acorn, …) in Debian's folder; /usr/bin first so it uses the system's node.
export PATH="/usr/bin:$PATH"
export NODE_PATH=/usr/share/nodejs
# Its prebuilt system libraries live in a frozen cache beside it: nothing is
# built into it or fetched, so a build works offline and without root.
if [ ! -d /usr/share/emscripten/cache/sysroot ]; then
  echo "build-web: emscripten's cache of system libraries is missing" >&2
  exit 1
fi
jobs=${VANDU_JOBS:-$(nproc)}
out=build-web

(cd platform/web && npm ci --no-audit --no-fund --loglevel=error)

# The page's program: as small as it goes, no exceptions.
emcmake cmake -S . -B "$out/page" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL=-Oz \
  -DVANDU_DESKTOP=OFF -DVANDU_TESTS=OFF >/dev/null
cmake --build "$out/page" --target vandu-web -j "$jobs"

# vandu-sim under node: the end of a scripted game is thrown to its main.
# Its tests are the scenarios, run by CTest with node as the emulator
# (tests/web/run.sh): the system's node, without the flag for wasm threads
# that emscripten's own setting adds and today's node refuses.
emcmake cmake -S . -B "$out/sim" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fexceptions \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node)" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fexceptions -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1" \
  -DVANDU_DESKTOP=OFF -DVANDU_TESTS=ON >/dev/null
cmake --build "$out/sim" --target vandu-sim -j "$jobs"

site="$out/site"
rm -rf "$site"
mkdir -p "$site"
synth=platform/web/node_modules/js-synthesizer
page=platform/web/page
cp "$page/index.html" "$page/vandu-page.css" "$page/messages.js" "$page/vandu-page.js" \
  "$page/gamepads.js" "$page/offline.js" "$page/page-layout.js" "$page/touch-keys.js" \
  "$page/touch-controls.js" "$page/page-speech.js" "$page/vandu-synth-worklet.js" \
  "$page/manifest.webmanifest" "$page/sw.js" "$site/"
cp "$out/page/vandu.js" "$out/page/vandu.wasm" "$site/"
cp "$synth/externals/libfluidsynth-2.4.6.js" "$site/"
# Without its source map, which the page does not ship.
grep -v '^//# sourceMappingURL=' "$synth/dist/js-synthesizer.worklet.min.js" >"$site/js-synthesizer.worklet.min.js"
python3 res/icon_export.py --format png --size 32 --out "$site/favicon.png" res/icon.txt
# The installed web app's icons: a phone's home screen, its launcher's mask.
for size in 192 512; do
  python3 res/icon_export.py --format png --size $size --out "$site/icon-$size.png" res/icon.txt
done
python3 res/icon_export.py --format png --size 512 --maskable --out "$site/icon-maskable-512.png" res/icon.txt
# The soundfont cut down to the one piano the game plays, by the host tool
# on libinstpatch (a target of the ordinary build, tested there).
cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANDU_DESKTOP=OFF \
  -DVANDU_TESTS=OFF >/dev/null
cmake --build "$out/host" --target soundfont_shrink -j "$jobs"
"$out/host/soundfont_shrink" /usr/share/sounds/sf2/TimGM6mb.sf2 "$site/soundfont.sf2"
{
  cat platform/web/page/LICENSES
  echo
  echo "==== FluidSynth (libfluidsynth-2.4.6.js) ===="
  cat "$synth/externals/LICENSE.fluidsynth.txt"
  echo
  echo "==== js-synthesizer (js-synthesizer.worklet.min.js) ===="
  cat "$synth/LICENSE"
  echo
  echo "==== TimGM6mb (soundfont.sf2) ===="
  cat /usr/share/doc/timgm6mb-soundfont/copyright
  echo
  cat /usr/share/common-licenses/GPL-2
} >"$site/LICENSES.txt"
# Last: the service worker lists every file above with its hash, and the build's version.
echo "build-web: site build $(python3 platform/web/site_stamp.py "$site")"
echo "build-web: the page is in $site ($(du -sh "$site" | cut -f1)); scripts/serve-web.sh serves it"
