#!/usr/bin/env bash
# Processor time, threads and wake-ups of the game through a real sound
# server, beside references measured in the same run; run by
# with_sound_server.sh (scripts/measure-sound.sh does):
#   measure_cpu.sh BUILD_DIR RUNS [GAME...]
# GAME: programs to measure in turn within each run (default BUILD_DIR/vandu),
# so that two builds compare under the same load. Each run measures, for
# each GAME: 10 s of it waiting for its first key (3 s after its window
# appeared, its audio output closed), then PLAY_S seconds (default 20) of
# play: Return (F11 in full screen) to start, then Left, Down, Right, Up held 2.5 s each in turn
# (XTest key down and up, X's key repeat on at its default 660 ms delay and
# 25 a second, as a player's desktop has it), `y` tapped after each (a
# player answering Yes when the man was eaten; nothing otherwise). Then a
# bare SDL window waiting as the game does, and click_track playing its
# clicks. With FULLSCREEN=1 a window manager (openbox) runs and F11 makes
# the game fill the X screen (start the X server larger with SCREEN=WxH).
#
# Every figure is read from /proc from outside: per thread of the game
# (schedstat, context switches), summed as the main thread, the audio
# thread (libpulse's "threaded-ml", SDL's "SDLAudio*") and the others;
# utime + stime of the whole process (which keeps ended threads); the sound
# server's processes and the X server meanwhile. Prints one line a
# measurement, then min / median / max over the runs.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-3}
shift 2 || shift $#
games=("$@")
[ ${#games[@]} -gt 0 ] || games=("$build/vandu")
play_s=${PLAY_S:-20}
results=$(mktemp)
pid=""
wm=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  wait 2>/dev/null || true
  rm -f "$results"
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
# PID: one line a live thread: id, nanoseconds on the processor, context
# switches, name.
threads_of() {
  local t ns sw comm
  for t in /proc/"$1"/task/*; do
    { read -r ns _ <"$t/schedstat" && comm=$(<"$t/comm") &&
      sw=$(awk '/ctxt_switches/ { s += $2 } END { print s }' "$t/status"); } 2>/dev/null || continue
    echo "${t##*/} $ns $sw $comm"
  done
}
ns_of() {  # PIDS...: nanoseconds on the processor of every live thread
  for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done | awk '{ s += $1 } END { printf "%.0f\n", s }'
}
ticks_of() {  # PID: utime + stime, in clock ticks, ended threads included
  awk '{ sub(/.*\) /, ""); print $12 + $13 }' /proc/"$1"/stat
}
# PHASE: PID measured while ACTION runs (10 s of sleep without one).
measure() {
  local phase=$1 action=${2:-} before after s0 s1 x0 x1 k0 k1 t0 t1
  before=$(threads_of "$pid"); s0=$(ns_of $SOUND_SERVER_PIDS); x0=$(ns_of "$X_SERVER_PID")
  k0=$(ticks_of "$pid"); t0=$EPOCHREALTIME
  if [ -n "$action" ]; then $action; else sleep 10; fi
  after=$(threads_of "$pid"); s1=$(ns_of $SOUND_SERVER_PIDS); x1=$(ns_of "$X_SERVER_PID")
  k1=$(ticks_of "$pid"); t1=$EPOCHREALTIME
  awk -v phase="$phase" -v main="$pid" -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v k=$((k1 - k0)) \
    -v hz="$hz" -v t0="$t0" -v t1="$t1" -v before="$before" -v after="$after" -v results="$results" -v load="$(cut -d' ' -f1 /proc/loadavg)" '
    BEGIN {
      secs = t1 - t0
      n = split(before, lines, "\n")
      for (i = 1; i <= n; i++) { split(lines[i], f, " "); ns0[f[1]] = f[2]; sw0[f[1]] = f[3] }
      n = split(after, lines, "\n")
      for (i = 1; i <= n; i++) {
        split(lines[i], f, " ")
        name = substr(lines[i], length(f[1] f[2] f[3]) + 4)
        kind = f[1] == main ? "main" : name ~ /^(threaded-ml|SDLAudio)/ ? "audio" : "other"
        seen[f[1]] = 1; ns[kind] += f[2] - ns0[f[1]]; sw[kind] += f[3] - sw0[f[1]]
        if (kind == "other") others = others (others ? "," : "") name
        total += f[2] - ns0[f[1]]; switches += f[3] - sw0[f[1]]; threads++
      }
      for (id in ns0) if (!(id in seen)) gone++
      pc = 100 / (secs * 1e9)
      printf "%s: total %.3f %% of a core (utime+stime %.2f %%), main %.3f %%, audio %.3f %%, other %.3f %%%s; %d threads (%d ended meanwhile); %.1f wake-ups/s (main %.1f, audio %.1f); server %.3f %%, X server %.3f %%; load %s\n",
        phase, total * pc, k / hz * 100 / secs, ns["main"] * pc, ns["audio"] * pc, ns["other"] * pc,
        others ? " [" others "]" : "", threads, gone, switches / secs, sw["main"] / secs, sw["audio"] / secs,
        s * pc, x * pc, load
      printf "%s\t%.3f\t%.2f\t%.3f\t%.3f\t%.3f\t%.1f\t%.1f\t%.1f\t%.3f\t%.3f\t%s\n", phase, total * pc, k / hz * 100 / secs,
        ns["main"] * pc, ns["audio"] * pc, ns["other"] * pc, switches / secs, sw["main"] / secs, sw["audio"] / secs,
        s * pc, x * pc, load >> results
    }'
}
visible() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}
play() {
  local end=$((SECONDS + play_s))
  while [ $SECONDS -lt "$end" ]; do
    for key in Left Down Right Up; do
      [ $SECONDS -lt "$end" ] || break
      xdotool keydown "$key"
      sleep 2.5
      xdotool keyup "$key"
      xdotool key y
    done
  done
}

xset r on
xset r rate 660 25
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
echo "X screen ${screen_w}x${screen_h}, key repeat 660 ms / 25 a second; load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${FULLSCREEN:-0}" = 1 ]; then
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  # openbox reads the events of its start-up into a queue of its own that
  # it looks at only when the next one comes: wake it until it frames a
  # window of ours, so the game's window is not left waiting.
  "$build/bare_window" &
  pid=$!
  visible '^bare$'
  bare=$(xdotool search --name '^bare$' | head -1)
  for _ in $(seq 300); do
    xprop -root -f VANDU_WAKE 32c -set VANDU_WAKE 0
    xwininfo -tree -id "$bare" | grep 'Parent window id' | grep -vq 'the root window' && break
    sleep 0.05
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  pid=""
fi

for run in $(seq "$runs"); do
  for game in "${games[@]}"; do
    label=$(basename "$(dirname "$game")")/$(basename "$game")
    "$game" 2>/dev/null &
    pid=$!
    visible '^VANDU$'
    sleep 3
    # Once the entry notes have died away the output closes; a thread that
    # ends during the 10 s would take its time out of the sum.
    for _ in $(seq 100); do [ "$(ls /proc/"$pid"/task | wc -l)" -le 1 ] && break; sleep 0.1; done
    measure "run $run $label waiting"
    if [ "${FULLSCREEN:-0}" = 1 ]; then
      # Like any key, F11 also starts the game.
      xdotool key F11
      for _ in $(seq 100); do
        geometry=$(xdotool search --onlyvisible --name '^VANDU$' getwindowgeometry 2>/dev/null | awk '/Geometry/ { print $2 }')
        [ "$geometry" = "${screen_w}x${screen_h}" ] && break
        sleep 0.1
      done
      [ "$geometry" = "${screen_w}x${screen_h}" ] || echo "$label: not full screen ($geometry)"
    else
      xdotool key Return
    fi
    sleep 1
    measure "run $run $label playing" play
    kill "$pid"; wait "$pid" 2>/dev/null || true
  done

  "$build/bare_window" &
  pid=$!
  visible '^bare$'
  sleep 3
  measure "run $run bare window"
  kill "$pid"; wait "$pid" 2>/dev/null || true

  "$build/click_track" 14 &
  pid=$!
  sleep 2
  measure "run $run click track"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  pid=""
done

echo "min / median / max over $runs runs (% of a core; wake-ups a second; load average):"
sed 's/^run [0-9]* //' "$results" | awk -F'\t' '
  BEGIN { split("total,utime+stime,main,audio,other,wake-ups,main wake-ups,audio wake-ups,server,X server,load", label, ",") }
  { if (!($1 in order)) { order[$1] = ++n; names[n] = $1 }
    i = order[$1]; c = ++count[i]
    for (j = 2; j <= NF; j++) val[i, j, c] = $j + 0 }
  END {
    for (i = 1; i <= n; i++) {
      line = names[i] ":"
      c = count[i]
      for (j = 2; j <= 12; j++) {
        for (a = 1; a <= c; a++) v[a] = val[i, j, a]
        for (a = 1; a <= c; a++) for (b = a + 1; b <= c; b++) if (v[b] < v[a]) { t = v[a]; v[a] = v[b]; v[b] = t }
        med = c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
        line = line sprintf(" %s %.3f/%.3f/%.3f;", label[j - 1], v[1], med, v[c])
      }
      print line
    }
  }'
