#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VANDU need,
# when any is missing. Safe to run again: it does nothing when all are there.
#   install-deps.sh [--test] [--package] [--web] [--web-test] [--windows] [--measure]
#   without a flag only what building and playing the game needs; each flag
#   adds what the tests, packaging, the browser page, its tests, the Windows
#   build or the measuring scripts need
#   install-deps.sh --list [FLAG...]   prints those packages, one a line,
#   installed or not, and installs nothing
set -euo pipefail

# What building and playing the game needs: the compiler, CMake, the
# libraries, the Japanese font and a soundfont.
packages=(
  g++ cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev libasound2-dev fonts-ipafont-gothic
  libfluidsynth-dev libglib2.0-dev timgm6mb-soundfont libpulse-dev
)
list=no
for flag in "$@"; do
  case "$flag" in
    --list) list=yes ;;
    --test)
      # GoogleTest, and lowdown for the man pages the tests check.
      packages+=(libgtest-dev libgmock-dev lowdown)
      packages+=(xvfb xdotool x11-utils openbox imagemagick sox)
      # The sound checks: a private PulseAudio server, and XTest to press keys.
      packages+=(pulseaudio pulseaudio-utils libxtst-dev)
      # The fuzz targets: clang with libFuzzer (in its runtime package).
      packages+=(clang libclang-rt-14-dev)
      # The installed files' and the package's checkers.
      packages+=(desktop-file-utils appstream groff-base man-db dpkg-dev file lintian)
      # The page's soundfont tool, built and tested with the rest; the
      # format check.
      packages+=(libinstpatch-dev clang-format)
      ;;
    --package) packages+=(lowdown dpkg-dev file) ;;  # the man pages, dpkg-buildflags, dpkg-shlibdeps
    # The measuring scripts of docs/performance.md: the test tools, xset (key
    # repeat), openbox (full screen) and perf.
    # scripts/measure-downloads.sh: debootstrap for its fresh Debian 12.
    --measure) packages+=(xvfb xdotool x11-utils x11-xserver-utils openbox imagemagick linux-perf debootstrap) ;;
    # The browser page: emscripten (which brings Debian's node where none
    # is), and npm only where no npm is on PATH: a node from elsewhere
    # brings its own, which Debian's npm package would conflict with.
    --web)
      packages+=(emscripten libinstpatch-dev timgm6mb-soundfont)
      command -v npm >/dev/null || packages+=(npm)
      ;;
    # The page's tests: Chromium, WebKitGTK's driver and MiniBrowser in Xvfb,
    # and Firefox ESR over its own WebDriver BiDi socket (a WebSocket client).
    --web-test)
      packages+=(chromium chromium-driver python3-selenium webkit2gtk-driver xvfb)
      packages+=(firefox-esr python3-websocket)
      ;;
    # The Windows build (scripts/build-windows.sh); with --test, Wine to test it.
    --windows)
      packages+=(mingw-w64 g++-mingw-w64-x86-64-posix)
      # wmctrl: the window test closes the window as a task bar would.
      case " $* " in *" --test "*) packages+=(wine wine64 wmctrl) ;; esac
      ;;
  esac
done

if [ "$list" = yes ]; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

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
# Through env, so that sudo, which resets the environment, passes it on.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
# Another install (a desktop's updater, a second build) may hold the package
# lock: wait for it, up to ten minutes, saying so, instead of failing at once.
# apt-get install waits by itself ("Waiting for cache lock: ... held by
# process N"); apt-get update does not wait for the lists' lock, so it is
# tried again every 5 s.
lists_update() {
  local deadline=$((SECONDS + 600)) out
  while :; do
    if out=$("${apt[@]}" update -q 2>&1); then
      printf '%s\n' "$out"
      return 0
    fi
    if ! grep -q 'Could not get lock' <<<"$out" || [ $SECONDS -ge $deadline ]; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    echo "install-deps: waiting for the package lock: $(grep -m1 'Could not get lock' <<<"$out" | sed 's/^E: //')" >&2
    sleep 5
  done
}
lists_update
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
