#!/usr/bin/env bash
# Starts vandu in an X server of its own with SDL's disk audio driver, notes
# how much audio had been written when its window appeared, lets it record
# half a second more, closes it and checks the recording with
# startup_sound_check.
# Usage: startup_sound.sh VANDU STARTUP_SOUND_CHECK WORKDIR
set -euo pipefail

vandu=$1
check=$2
work=$3
mkdir -p "$work"
audio="$work/startup.f32"
log="$work/vandu.log"
rm -f "$audio" "$log"

# Xvfb picks a free display itself and writes its number once it is ready.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 30 -u "$fd" number
export DISPLAY=":$number"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$vandu" 2>"$log" &
pid=$!
# Bytes on disk at the moment the window is mapped: 8 a stereo frame. A busy
# machine may take a while to start the program, so wait up to 30 s.
bytes=""
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ]; do
  if xdotool search --onlyvisible --name '^VANDU$' >/dev/null 2>&1; then
    bytes=$(stat -c %s "$audio" 2>/dev/null || echo 0)
    break
  fi
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.01
done
# Let it record half a second more (the last note's release), as much audio
# as that takes, not as much time: 48000 frames a second, 8 bytes a frame.
if [ -n "$bytes" ]; then
  enough=$((bytes + 48000 * 8 / 2))
  deadline=$((SECONDS + 30))
  while [ "$(stat -c %s "$audio" 2>/dev/null || echo 0)" -lt "$enough" ] && [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
if [ -z "$bytes" ]; then
  echo "the window never appeared; vandu said:"
  cat "$log"
  exit 1
fi
"$check" "$audio" $((bytes / 8))
