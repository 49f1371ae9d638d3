#!/usr/bin/env bash
# Builds the Debian package vandu_VERSION_ARCH.deb: a release build laid out
# as Debian wants it (programs in /usr/games), packed by CPack.
#   scripts/package.sh [DIR]    builds in DIR (default build-package), the
#                               package lands in DIR
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${1:-$source_dir/build-package}")"
"$source_dir/scripts/install-deps.sh" --package

# Debian's own compiler and linker flags (as a Debian build of it would use,
# build type None), with every hardening feature.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_STRIP="$source_dir/packaging/linux/strip.sh" \
  -DCMAKE_INSTALL_PREFIX=/usr -DVANDU_DEBIAN_LAYOUT=ON -DVANDU_TESTS=OFF
cmake --build "$dir" -j "${VANDU_JOBS:-$(nproc)}"
rm -f "$dir"/vandu_*.deb
(cd "$dir" && cpack -G DEB --config CPackConfig.cmake)
ls "$dir"/vandu_*.deb
