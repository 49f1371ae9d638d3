#!/usr/bin/env bash
# Times vandu-sim reading 256 MiB of comment lines of 1 KiB, 64 KiB, 512 KiB
# and 1 MiB (the longest it reads): the time should not grow with the
# lines' length. Then a single line of 256 MiB and /dev/zero, which it
# refuses after 1 MiB, and its peak memory on each. Three runs each, min /
# median / max of the wall time, from outside the process (GNU time). With
# REFERENCE (another vandu-sim, an older one say) each case times that one
# too, in the same run; every run is cut off after 30 s.
# Usage: scripts/measure-long-lines.sh [BUILD] [REFERENCE]
set -euo pipefail
cd "$(dirname "$0")/.."
sims=("${1:-build}/vandu-sim")
[ -z "${2:-}" ] || sims+=("$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total=$((256 << 20))
lines() {  # LENGTH: 256 MiB of comment lines LENGTH bytes long, each with its line feed
  python3 -c 'import sys; n, total = int(sys.argv[1]), int(sys.argv[2])
sys.stdout.buffer.write((b"#" + b"x" * (n - 2) + b"\n") * (total // n))' "$1" "$total" \
    >"$work/lines.vsim"
}
measure() {  # NAME SCRIPT: three runs of each vandu-sim
  local name=$1 script=$2 sim
  for sim in "${sims[@]}"; do
    measure_one "$name ($sim)" "$sim" "$script"
  done
}
measure_one() {  # NAME COMMAND...: three runs
  local name=$1
  shift
  local runs=()
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/time" timeout 30 "$@" >/dev/null 2>&1 || true
    runs+=("$(tail -n 1 "$work/time")")  # after "Command exited with non-zero status"
  done
  printf '%s\n' "${runs[@]}" | sort -n | awk -v name="$name" '
    { t[NR] = $1; if ($2 > m) m = $2 }
    END { printf "%-56s %s / %s / %s s, peak %.1f MiB\n", name, t[1], t[2], t[3], m / 1024 }'
}
for length in 1024 65536 524288 1048576; do
  lines "$length"
  measure "lines of $length bytes" "$work/lines.vsim"
done
head -c "$total" /dev/zero | tr '\0' x >"$work/lines.vsim"
measure "one line of 256 MiB" "$work/lines.vsim"
measure "/dev/zero" /dev/zero
