#!/usr/bin/env bash
# Starts vandu under Xvfb with SDL's disk audio driver, notes how much audio
# had been written when its window appeared, lets it run a moment, closes it
# and checks the recording with startup_sound_check.
# Usage: startup_sound.sh VANDU STARTUP_SOUND_CHECK WORKDIR
set -euo pipefail

# Runs inside the virtual display.
inside() {
  local vandu=$1 check=$2 audio=$3
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$vandu" 2>/dev/null &
  local pid=$!
  # Bytes on disk at the moment the window is mapped: 8 a stereo frame.
  local bytes=""
  for _ in $(seq 1 500); do
    if xdotool search --onlyvisible --name '^VANDU$' >/dev/null 2>&1; then
      bytes=$(stat -c %s "$audio" 2>/dev/null || echo 0)
      break
    fi
    sleep 0.01
  done
  sleep 0.5
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$bytes" ]; then
    echo "the window never appeared"
    return 1
  fi
  "$check" "$audio" $((bytes / 8))
}

if [ "${1:-}" = "--inside" ]; then
  shift
  inside "$@"
  exit
fi

vandu=$1
check=$2
work=$3
mkdir -p "$work"
audio="$work/startup.f32"
rm -f "$audio"
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$vandu" "$check" "$audio"
