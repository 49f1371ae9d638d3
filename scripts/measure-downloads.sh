#!/usr/bin/env bash
# scripts/measure-downloads.sh [DIR [DEB]]: what each of the README's
# commands downloads and installs from Debian on a fresh Debian 12. Makes a
# fresh bookworm in DIR with debootstrap (its default set of packages;
# default DIR /tmp/vandu-bookworm, kept for the next run), points it at
# Debian 12, its updates and its security archive, brings it up to date, and
# asks apt there what installing each command's packages would fetch and
# unpack; nothing of them is installed. With DEB (the package, e.g.
# dist/vandu_1.0.0_amd64.deb) also what installing it with apt brings, its
# recommended soundfont included. The browser build also fetches the
# synthesizer from the npm registry: that is measured in a scratch cache.
# Needs root (debootstrap, chroot).
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/tmp/vandu-bookworm}
scripts/install-deps.sh --measure

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
    { cat "$root.log" >&2; exit 1; }
fi
cat >"$root/etc/apt/sources.list" <<'SOURCES'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp scripts/install-deps.sh "$root/tmp/install-deps.sh"
in_root() { chroot "$root" env LC_ALL=C DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -qq
in_root apt-get upgrade -y -qq >/dev/null

# LABEL APT_OUTPUT: one line with the packages apt would add, their download
# and what they take on disk, as apt counts them (MB = 10^6 bytes).
report() {
  printf '%-28s %4s packages, %9s to download, %9s on disk\n' "$1" \
    "$(sed -n 's/^[0-9]* upgraded, \([0-9]*\) newly installed.*/\1/p' <<<"$2")" \
    "$(sed -n 's/^Need to get \(.*\) of archives\.$/\1/p' <<<"$2")" \
    "$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\.$/\1/p' <<<"$2")"
}
# COMMAND FLAGS...: the packages scripts/install-deps.sh FLAGS installs.
measure() {
  local command=$1
  shift
  # shellcheck disable=SC2046
  report "$command" "$(in_root apt-get install --no-install-recommends --assume-no \
    $(in_root bash /tmp/install-deps.sh --list "$@") 2>&1 || true)"
}
echo "On a fresh Debian 12 (debootstrap bookworm, $(in_root dpkg-query -W | wc -l) packages):"
measure scripts/play.sh
measure scripts/package.sh --package
measure scripts/build-windows.sh --windows
measure scripts/build-web.sh --web
# scripts/test.sh: its own packages, the page's tests' and the Windows
# tests' (Wine) on top of the page's and the Windows build's.
measure scripts/test.sh --test --web --web-test --windows
if [ -n "${2:-}" ]; then
  cp "$2" "$root/tmp/vandu.deb"
  report "apt install ./$(basename "$2")" \
    "$(in_root apt-get install --assume-no /tmp/vandu.deb 2>&1 || true)"
fi

# The synthesizer from the npm registry, as scripts/build-web.sh fetches it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp platform/web/package.json platform/web/package-lock.json "$scratch/"
(cd "$scratch" && npm ci --cache "$scratch/cache" --no-audit --no-fund --loglevel=error >/dev/null)
fetched=$(du -sb "$scratch/cache/_cacache/content-v2" | cut -f1)
unpacked=$(du -sb "$scratch/node_modules" | cut -f1)
printf '%-28s npm: %s kB to download, %s kB unpacked\n' "scripts/build-web.sh" \
  $((fetched / 1000)) $((unpacked / 1000))
