#!/bin/sh
# wine-prefix.sh PREFIX: makes the Wine prefix PREFIX for the tests, once:
# no Mono or Gecko installer, and a font link so that dialogs (the message
# box) draw Japanese with IPAGothic. Safe to run from parallel tests.
set -e
prefix="$1"
[ -f "$prefix/.vandu-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.vandu-ready" ] && exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine wineboot --init 2>/dev/null
# The first boot goes on writing the registry after wineboot returns; a
# value set before it ends would be overwritten with Wine's default.
wineserver -w
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
  /v Tahoma /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null
# Let this server go, so that a run's own persistent one can start; the
# registry is written when it ends.
wineserver -w
grep -q '"Tahoma"=str(7):"ipag.ttf,IPAGothic' "$prefix/system.reg"
touch "$prefix/.vandu-ready"
