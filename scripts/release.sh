#!/usr/bin/env bash
# Builds the files to hand out, from a clean clone of the commit checked out
# here, into dist/ with their SHA256SUMS:
#   vandu_VERSION_ARCH.deb      the Debian 12 package (scripts/package.sh)
#   vandu-VERSION-win64.zip     the Windows program (scripts/build-windows.sh)
#   vandu-VERSION-web.tar.gz    the browser page's folder (scripts/build-web.sh)
# Changes not committed are not in them. Installs what the builds need.
# The clone and its builds stay in build-release/ for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
work=$top/build-release
version=$(sed -n 's/^project(vandu VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: changes not committed are left out; building $(git rev-parse --short HEAD)" >&2
fi

rm -rf "$work" dist
git clone --quiet --no-checkout "$top" "$work/src"
git -C "$work/src" checkout --quiet --detach "$commit"
src=$work/src

"$src/scripts/package.sh" "$work/deb"
VANDU_WIN64_BUILD="$work/win64" "$src/scripts/build-windows.sh"
"$src/scripts/build-web.sh"

mkdir dist
cp "$work"/deb/vandu_"$version"_*.deb dist/
cp "$work/win64/vandu-$version-win64.zip" dist/
# The page's folder under the release's name; the same bytes for the same
# commit (file order, owners and times fixed).
web=vandu-$version-web
tar -C "$src/build-web" --transform "s|^site|$web|" --sort=name --owner=0 --group=0 \
  --numeric-owner --mtime="@$(git log -1 --format=%ct "$commit")" -cf - site |
  gzip -9n >"dist/$web.tar.gz"
(cd dist && sha256sum -- *.deb *.zip *.tar.gz >SHA256SUMS)
echo "release: $(git rev-parse --short "$commit") in dist/:"
(cd dist && ls -l -- *)
