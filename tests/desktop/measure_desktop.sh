#!/usr/bin/env bash
# Measures the desktop program from outside, in an X server of its own, RUNS
# times (default 5): the time from its start to its window being mapped, its
# processor time over 10 s while the game waits for its first key (every
# thread: the scheduler's account of each task, and utime+stime from
# /proc/PID/stat, which also keeps the time of threads that have ended), its
# threads and resident memory; then prints min/median/max of each. With a
# path it also saves a screenshot of the start board. Then it runs the tick
# benchmark during play, also under load (SKIP_TICKS=1 leaves it out).
#   tests/desktop/measure_desktop.sh BUILD_DIR [SCREENSHOT.png] [RUNS]
# Sound goes through SDL's disk driver into /dev/null unless SDL_AUDIODRIVER
# says otherwise; VANDU_NO_SOUND=1 measures without a soundfont.
set -euo pipefail
build=${1:?build directory}
shot=${2:-}
runs=${3:-5}
settle=${SETTLE_SECONDS:-3}

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
busy=()
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 30 -u "$fd" number
export DISPLAY=":$number"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk} SDL_DISKAUDIOFILE=${SDL_DISKAUDIOFILE:-/dev/null}

# Nanoseconds on the processor of every live thread.
tasks_ns() { cat /proc/"$game"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
# Clock ticks of user and system time of the whole process, ended threads included.
stat_ticks() { sed 's/.*) //' /proc/"$game"/stat | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
summary() {  # label unit, values on standard input
  sort -g | awk -v label="$1" -v unit="$2" '{ v[NR] = $1 } END {
    printf "%-44s min %8.3f  median %8.3f  max %8.3f %s (%d runs)\n", label, v[1], v[int((NR + 1) / 2)], v[NR], unit, NR }'
}

results=$(mktemp)
for run in $(seq "$runs"); do
  if [ "${VANDU_NO_SOUND:-}" = 1 ]; then
    read -r game mapped < <(SDL_AUDIODRIVER=no-such-driver "$build/map_wait" VANDU "$build/vandu" 2>/dev/null)
  else
    read -r game mapped < <("$build/map_wait" VANDU "$build/vandu" 2>/dev/null)
  fi
  shown=$(ls /proc/"$game"/task | wc -l)
  sleep "$settle"  # the entry notes' last echo dies away and the audio output closes
  threads=$(ls /proc/"$game"/task | wc -l)
  t0=$(tasks_ns) s0=$(stat_ticks)
  sleep 10
  t1=$(tasks_ns) s1=$(stat_ticks)
  rss=$(awk '/VmRSS/ { print $2 }' /proc/"$game"/status)
  hwm=$(awk '/VmHWM/ { print $2 }' /proc/"$game"/status)
  echo "start $mapped shown $shown threads $threads tasks $(((t1 - t0))) ticks $((s1 - s0)) rss $rss hwm $hwm" >>"$results"
  if [ -n "$shot" ] && [ "$run" = 1 ]; then
    import -window "$(xdotool search --name '^VANDU$' | head -n1)" "$shot"
    echo "screenshot: $shot"
  fi
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=""
done

field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "$results"; }
field start | summary "start to window mapped" ms
field tasks | awk '{ print $1 / 1e8 }' | summary "waiting, 10 s, all live threads (schedstat)" "% of a core"
field ticks | awk -v hz="$hz" '{ print $1 / hz * 10 }' | summary "waiting, 10 s, whole process (utime+stime)" "% of a core"
field shown | summary "threads as the window is mapped" ""
field threads | summary "threads ${settle} s after the window" ""
field rss | awk '{ print $1 / 1024 }' | summary "resident memory (VmRSS)" MiB
field hwm | awk '{ print $1 / 1024 }' | summary "peak resident memory (VmHWM)" MiB
rm -f "$results"

[ -n "${SKIP_TICKS:-}" ] && exit 0
# The tick rhythm during play (80 s a run), at the game's size and larger,
# then with 15 busy processes competing for the processor.
"$build/vandu_tick_benchmark" 640 400
"$build/vandu_tick_benchmark" 1280 1024
for _ in $(seq 15); do
  (while :; do :; done) &
  busy+=($!)
done
echo "with ${#busy[@]} busy processes:"
"$build/vandu_tick_benchmark" 640 400 || true
kill "${busy[@]}"
busy=()
