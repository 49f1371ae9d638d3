#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VANDU need,
# when any is missing. Safe to run again: it does nothing when all are there.
#   install-deps.sh [--test] [--package] [--web] [--web-test] [--windows]
#   also what the tests, packaging, the browser page, its tests or the
#   Windows build need
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev libasound2-dev fonts-ipafont-gothic
  libfluidsynth-dev timgm6mb-soundfont
  lowdown
)
for flag in "$@"; do
  case "$flag" in
    --test)
      packages+=(xvfb xdotool x11-utils openbox imagemagick sox)
      # The fuzz targets: clang with libFuzzer (in its runtime package).
      packages+=(clang libclang-rt-14-dev)
      # The installed files' and the package's checkers.
      packages+=(desktop-file-utils appstream groff-base man-db dpkg-dev file lintian)
      ;;
    --package) packages+=(dpkg-dev file) ;;  # dpkg-buildflags, dpkg-shlibdeps
    # The measuring scripts of docs/performance.md: the test tools and perf.
    --measure) packages+=(xvfb xdotool x11-utils imagemagick linux-perf) ;;
    # The browser page: emscripten (which brings Debian's node where none
    # is), and npm only where no npm is on PATH: a node from elsewhere
    # brings its own, which Debian's npm package would conflict with.
    --web)
      packages+=(emscripten libinstpatch-dev timgm6mb-soundfont)
      command -v npm >/dev/null || packages+=(npm)
      ;;
    # The page's tests: Chromium, and WebKitGTK's driver and MiniBrowser in Xvfb.
    --web-test) packages+=(chromium chromium-driver python3-selenium webkit2gtk-driver xvfb) ;;
    # The Windows build (scripts/build-windows.sh); with --test, Wine to test it.
    --windows)
      packages+=(mingw-w64 g++-mingw-w64-x86-64-posix)
      case " $* " in *" --test "*) packages+=(wine wine64) ;; esac
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this script as root, or install sudo, to install them." >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
