#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VANDU need,
# when any is missing. Safe to run again: it does nothing when all are there.
#   install-deps.sh [--test | --package]   also what the tests, or packaging, need
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libx11-dev libasound2-dev fonts-ipafont-gothic
  libfluidsynth-dev timgm6mb-soundfont
  lowdown
)
test=0 windows=0 package=0
for option in "$@"; do
  case "$option" in
    --test) test=1 ;;
    --package) package=1 ;;
    --windows) windows=1 ;;  # the Windows build: scripts/build-windows.sh
  esac
done
if [ $test = 1 ]; then
  packages+=(xvfb xdotool x11-utils openbox imagemagick sox)
  # The installed files' and the package's checkers.
  packages+=(desktop-file-utils appstream groff-base man-db dpkg-dev file lintian)
fi
if [ $package = 1 ]; then
  packages+=(dpkg-dev file)  # dpkg-buildflags, dpkg-shlibdeps
fi
[ $windows = 1 ] && packages+=(mingw-w64 g++-mingw-w64-x86-64-posix)
# Wine runs the Windows build's tests.
[ $test$windows = 11 ] && packages+=(wine wine64)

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
