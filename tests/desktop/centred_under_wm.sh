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
errors=$(mktemp) wm_errors=$(mktemp)
cleanup() {
  for pid in $game $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "$errors" "$wm_errors"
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

# Xvfb names its display once it listens; on a busy machine a client may
# still be turned away for a moment after that, and openbox then gives up
# ("Failed to open the display"). So the display is first seen to take a
# client, and openbox is started again if it ends before claiming the screen.
display_ready() { xprop -root >/dev/null 2>&1; }
until_ok 30 display_ready || { echo "Xvfb on $DISPLAY never took a client"; exit 1; }
wm_ready() {
  if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
    [ -z "$wm" ] || wait "$wm" 2>/dev/null || true
    openbox >"$wm_errors" 2>&1 &
    wm=$!
  fi
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
if ! until_ok 30 wm_ready; then
  echo "openbox never claimed the screen $DISPLAY"
  cat "$wm_errors"
  exit 1
fi

"$vandu" 2>"$errors" &
game=$!
window=""
window_found() {
  window=$(xdotool search --onlyvisible --name '^VANDU$' 2>/dev/null | head -n1)
  [ -n "$window" ]
}
if ! until_ok 30 window_found; then
  if kill -0 "$game" 2>/dev/null; then
    echo "no VANDU window; the program is still running"
  else
    status=0
    wait "$game" || status=$?
    echo "no VANDU window; the program ended with status $status"
  fi
  game=""
  cat "$errors"
  exit 1
fi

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
