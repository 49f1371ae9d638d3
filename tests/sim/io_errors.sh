#!/usr/bin/env bash
# vandu-sim's input and output errors: a script that cannot be opened or read
# and a trace that cannot be written end with a message and status 4; a bad
# line is quoted up to its first 80 characters, whatever its bytes, with
# control bytes escaped; a line over 1 MiB is refused, so /dev/zero ends.
# Usage: io_errors.sh VANDU_SIM
set -uo pipefail
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS STDERR-PATTERN COMMAND...: runs COMMAND, checks its status
# and that standard error matches the extended regular expression.
expect() {
  local name=$1 want_status=$2 pattern=$3
  shift 3
  local err status
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne "$want_status" ] || ! grep -Eq -- "$pattern" <<<"$err"; then
    echo "FAIL $name: status $status (want $want_status), stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
# expect_full NAME SCRIPT: the trace goes to a full disk.
expect_full() {
  local name=$1 script=$2 err status
  err=$("$sim" "$script" 2>&1 >/dev/full)
  status=$?
  if [ "$status" -ne 4 ] || ! grep -Eq '^vandu-sim: cannot write the trace: No space left on device$' <<<"$err"; then
    echo "FAIL $name: status $status (want 4), stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

mkdir "$work/dir"
expect "script is a directory" 4 "^vandu-sim: cannot read $work/dir: Is a directory\$" "$sim" "$work/dir"
expect "script is missing" 4 "^vandu-sim: cannot open $work/none: No such file or directory\$" \
  "$sim" "$work/none"
# Opens, but every read fails.
expect "script read fails" 4 '^vandu-sim: cannot read /proc/self/mem: Input/output error$' \
  "$sim" /proc/self/mem
if [ "$(id -u)" -ne 0 ]; then  # root reads whatever the mode says
  echo 'start' >"$work/locked.vsim"
  chmod 000 "$work/locked.vsim"
  expect "script not readable" 4 "^vandu-sim: cannot open $work/locked.vsim: Permission denied\$" \
    "$sim" "$work/locked.vsim"
fi
expect "two scripts" 2 '^usage: vandu-sim \[SCRIPT\]$' "$sim" a b

# --help and -h: the usage on standard output, nothing on standard error, status 0.
for flag in --help -h; do
  out=$("$sim" "$flag" 2>"$work/help.err")
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/help.err" ] || [ "$(head -n 1 <<<"$out")" != "usage: vandu-sim [SCRIPT]" ] ||
    ! grep -q '37 left, 38 up, 39 right, 40 down, 90 Z' <<<"$out"; then
    echo "FAIL $flag: status $status, stdout: $out"
    failures=$((failures + 1))
  else
    echo "ok   $flag"
  fi
done

# No script and a terminal for standard input (script(1) gives it one): one
# line says what it waits for; from a pipe it says nothing.
typed=$(timeout 10 script -qec "$sim" /dev/null </dev/null 2>&1 | tr -d '\r')
piped=$(echo start | "$sim" 2>&1 >/dev/null)
if ! grep -q '^vandu-sim: reading a script from the keyboard; end it with Ctrl+D' <<<"$typed" ||
  [ -n "$piped" ]; then
  echo "FAIL keyboard hint: from a terminal: $typed; from a pipe: $piped"
  failures=$((failures + 1))
else
  echo "ok   keyboard hint"
fi

# A short trace fails when it is flushed at the end, a long one on the way.
printf 'rnd 0 0.04 0.08 0.12 0.16 0.2\nstart\nboard\n' >"$work/short.vsim"
printf 'rnd 0 0.04 0.08 0.12 0.16 0.2\nstart\n' >"$work/long.vsim"
for _ in $(seq 1 2000); do echo board; done >>"$work/long.vsim"
expect_full "short trace to a full disk" "$work/short.vsim"
expect_full "long trace to a full disk" "$work/long.vsim"

# A bad line of 80 characters is quoted whole, one of 81 is cut after 80.
line80="dance $(printf 'x%.0s' $(seq 1 74))"
printf '%s\n' "$line80" >"$work/line80.vsim"
printf '%sy\n' "$line80" >"$work/line81.vsim"
expect "bad line of 80 characters" 2 "^vandu-sim: line 1: unknown command: $line80\$" \
  "$sim" "$work/line80.vsim"
expect "bad line of 81 characters" 2 "^vandu-sim: line 1: unknown command: $line80\\.\\.\\.\$" \
  "$sim" "$work/line81.vsim"

# Quotes whatever the bytes: at most 80 characters, each byte that is not
# UTF-8 one of them, control bytes and backslashes escaped. Each case: a
# name, the line's bytes (printf's format) and the quote as a pattern.
while IFS='|' read -r name bytes quote; do
  printf "$bytes\n" >"$work/quote.vsim"
  expect "quote: $name" 2 "^vandu-sim: line 1: unknown command: $quote\$" "$sim" "$work/quote.vsim"
done <<'CASES'
NUL, CR and escape|x\000a\rb\033[2Jc|x\\0a\\rb\\x1b\[2Jc
tab and backslash|x\ta\134b|x\\ta\\\\b
bytes that are not UTF-8|x\200\377\300\257|x\\x80\\xff\\xc0\\xaf
UTF-8 as it is|x\303\251\343\203\230|xéヘ
CASES

# Lines up to the limit are read; one byte more is refused, and input with
# no line feed at all ends at once, a file or standard input.
limit=1048576
long() {  # LENGTH BYTE: one comment line of LENGTH bytes, "#" and then BYTE
  { printf '#'; head -c $(($1 - 1)) /dev/zero | tr '\0' "$2"; printf '\n'; } >"$work/long.vsim"
}
long "$limit" x
printf 'board\n' >>"$work/long.vsim"
expect "line of 1 MiB is read" 2 "^vandu-sim: line 2: .*: board\$" "$sim" "$work/long.vsim"
long $((limit + 1)) x
expect "line of 1 MiB and a byte is refused" 2 \
  "^vandu-sim: line 1: longer than $limit bytes: #x{79}\\.\\.\\.\$" "$sim" "$work/long.vsim"
expect "/dev/zero ends" 2 "^vandu-sim: line 1: longer than $limit bytes: (\\\\0){80}\\.\\.\\.\$" \
  timeout 10 "$sim" /dev/zero
expect "/dev/zero on standard input ends" 2 "^vandu-sim: line 1: longer than $limit bytes: " \
  timeout 10 sh -c '"$1" </dev/zero' sh "$sim"
# A long line of bytes that are not UTF-8: the quote stays 80 of them.
long $((limit + 1)) '\200'
expect "quote of a long line that is not UTF-8" 2 "^vandu-sim: line 1: longer than $limit bytes: #(\\\\x80){79}\\.\\.\\.\$" \
  "$sim" "$work/long.vsim"

[ "$failures" -eq 0 ]
