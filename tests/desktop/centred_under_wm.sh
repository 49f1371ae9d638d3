#!/usr/bin/env bash
# Under a window manager the frame is known only once the window is shown:
# vandu must still open centred with the frame included. Starts its own Xvfb
# and openbox, then compares the window's place with the centred one.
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
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is up once it has claimed the screen.
for _ in $(seq 1 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

"$vandu" 2>/dev/null &
game=$!
window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^VANDU$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no VANDU window"; exit 1; }
sleep 0.5  # the window settles where the corrected centring puts it

read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
  sed -E 's/.*= *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/')
x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
# The outer window, frame included, centred; its client area 640 x 400 inside.
want_x=$(awk -v w=$width -v l=$left -v r=$right 'BEGIN { print w / 2 - (640 + l + r) / 2 + l }')
want_y=$(awk -v h=$height -v t=$top -v b=$bottom 'BEGIN { print h / 2 - (400 + t + b) / 2 + t }')
echo "frame left=$left right=$right top=$top bottom=$bottom; client at $x,$y; centred is $want_x,$want_y"
[ "$top" -gt 0 ] || { echo "the window manager put no frame around the window"; exit 1; }
awk -v x=$x -v y=$y -v wx=$want_x -v wy=$want_y \
  'BEGIN { d = (x - wx) ^ 2 + (y - wy) ^ 2; exit !(d <= 2) }' || { echo "not centred"; exit 1; }
