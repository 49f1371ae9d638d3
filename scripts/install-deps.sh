#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VANDU need,
# when any is missing. Safe to run again: it does nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-ipafont-gothic
  libfluidsynth-dev timgm6mb-soundfont
)
test=0 windows=0
for option in "$@"; do
  case "$option" in
    --test) test=1 ;;
    --windows) windows=1 ;;  # the Windows build: scripts/build-windows.sh
  esac
done
[ $test = 1 ] && packages+=(xvfb xdotool x11-utils openbox imagemagick sox)
[ $windows = 1 ] && packages+=(mingw-w64 g++-mingw-w64-x86-64-posix python3)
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
