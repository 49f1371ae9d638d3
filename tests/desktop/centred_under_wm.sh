#!/usr/bin/env bash
# Under a window manager the frame is known only once the window is shown:
# vandu must still open centred with the frame included. Starts its own Xvfb
# and openbox, then compares the window's place with the centred one. Every
# step waits for its condition up to a deadline, never a fixed time.
# Usage: centred_under_wm.sh VANDU
set -euo pipefail
vandu=$1
width=1280 height=1024

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 ${width}x${height}x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm="" game=""
cleanup() {
  for pid in $game $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 30 -u "$fd" number
export DISPLAY=":$number"

# until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds, for
# at most SECONDS seconds; fails when it never did.
until_ok() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
openbox >/dev/null 2>&1 &
wm=$!
until_ok 30 wm_ready || { echo "openbox never claimed the screen"; exit 1; }

"$vandu" 2>/dev/null &
game=$!
window=""
window_found() {
  window=$(xdotool search --onlyvisible --name '^VANDU$' 2>/dev/null | head -n1)
  [ -n "$window" ]
}
until_ok 30 window_found || { echo "no VANDU window"; exit 1; }

# The window moves once more when the corrected centring takes the frame into
# account: wait until it stands centred, three looks in a row.
report="" centred_looks=0
centred() {
  local left right top bottom x y want_x want_y
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -nE 's/.*= *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/p') || return 1
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
  # The outer window, frame included, centred; its client area 640 x 400 inside.
  want_x=$(awk -v w=$width -v l="$left" -v r="$right" 'BEGIN { print w / 2 - (640 + l + r) / 2 + l }')
  want_y=$(awk -v h=$height -v t="$top" -v b="$bottom" 'BEGIN { print h / 2 - (400 + t + b) / 2 + t }')
  report="frame left=$left right=$right top=$top bottom=$bottom; client at $x,$y; centred is $want_x,$want_y"
  if [ "$top" -gt 0 ] && awk -v x="$x" -v y="$y" -v wx="$want_x" -v wy="$want_y" \
    'BEGIN { d = (x - wx) ^ 2 + (y - wy) ^ 2; exit !(d <= 2) }'; then
    centred_looks=$((centred_looks + 1))
  else
    centred_looks=0
  fi
  [ "$centred_looks" -ge 3 ]
}
if ! until_ok 30 centred; then
  echo "$report"
  echo "not centred with a frame around it"
  exit 1
fi
echo "$report"
