#!/usr/bin/env bash
# Runs COMMAND beside a sound server and an X server of its own, both started
# here and ended by their process ids when it ends:
#   with_sound_server.sh pulseaudio|pipewire WORKDIR COMMAND [ARGS...]
# The server has one null sink at 48 kHz (vandu_out, float samples, so that
# only real digital silence reads as zero) and speaks PulseAudio's protocol
# on a socket in WORKDIR (PulseAudio takes its clients' sound through shared
# memory, as a desktop's does); COMMAND finds it through PULSE_SERVER, and the X
# server through DISPLAY, the server's process ids in SOUND_SERVER_PIDS.
# With BUSY=N set, N processes spin on the processor meanwhile; SCREEN=WxH
# sets the X screen's size (default 1024x768), whose server's id is in
# X_SERVER_PID.
set -euo pipefail
kind=$1
work=$2
shift 2
mkdir -p "$work"
work=$(cd "$work" && pwd)
rt="$work/runtime"
rm -rf "$rt"
mkdir -p -m 700 "$rt"

pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  exit $status
}
trap cleanup EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${SCREEN:-1024x768}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export X_SERVER_PID=$!
read -r -t 30 -u "$fd" number
export DISPLAY=":$number"

export PULSE_RUNTIME_PATH="$rt" XDG_RUNTIME_DIR="$rt" PULSE_SERVER="unix:$rt/native"
case $kind in
  pulseaudio)
    cat >"$work/server.pa" <<PA
load-module module-null-sink sink_name=vandu_out rate=48000 format=float32le channels=2
load-module module-native-protocol-unix socket=$rt/native auth-anonymous=1
set-default-sink vandu_out
PA
    HOME="$work" PULSE_STATE_PATH="$work/state" \
      pulseaudio -n -F "$work/server.pa" --daemonize=no --exit-idle-time=-1 \
      --use-pid-file=no ${PULSE_DEBUG:+-vvvv --log-time=1} --log-target=file:"$work/server.log" &
    pids+=($!)
    ;;
  pipewire)
    # PipeWire with its PulseAudio server and the session manager, on a
    # session bus of their own, all in the private runtime folder.
    export PIPEWIRE_RUNTIME_DIR="$rt" HOME="$work"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$rt/bus"
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$work/dbus.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -S "$rt/bus" ] && break; sleep 0.1; done
    pipewire >"$work/pipewire.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -S "$rt/pipewire-0" ] && break; sleep 0.1; done
    wireplumber >"$work/wireplumber.log" 2>&1 &
    pids+=($!)
    pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
    pids+=($!)
    ;;
  *)
    echo "unknown server $kind" >&2
    exit 2
    ;;
esac
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "the $kind server did not start:" >&2
  cat "$work"/*.log >&2 || true
  exit 2
fi
if [ "$kind" = pipewire ]; then
  pactl load-module module-null-sink sink_name=vandu_out rate=48000 format=float32le channels=2 >/dev/null
  pactl set-default-sink vandu_out
fi

# The server's processes, for the measuring scripts.
SOUND_SERVER_PIDS="${pids[*]:1}"
export SOUND_SERVER_PIDS

for _ in $(seq "${BUSY:-0}"); do
  (while :; do :; done) &
  pids+=($!)
done

"$@"
