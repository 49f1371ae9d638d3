#!/bin/sh
# wine_run_again_test.sh WINE_RUN: the build's wine-run.sh with a stand-in
# for wine first on the PATH, which plays back one status and output a run
# from a list: a run that Wine failed to start (status 1, nothing written)
# is run again, up to twice; any other end is the program's, told as it is.
set -eu
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/.vandu-ready"
# Each line of $work/plan: STATUS [OUTPUT]; one line is used a run.
cat >"$work/bin/wine" <<'STANDIN'
#!/bin/sh
n=$(($(cat "$PLAN.n" 2>/dev/null || echo 0) + 1))
echo "$n" >"$PLAN.n"
line=$(sed -n "${n}p" "$PLAN")
status=${line%% *}
text=${line#"$status"}
[ -z "$text" ] || echo "$* says${text}"
exit "$status"
STANDIN
chmod +x "$work/bin/wine"
failures=0
# PLAN (lines joined by |), arguments, expected status, expected output,
# expected number of runs.
check() {
  printf '%s\n' "$1" | tr '|' '\n' >"$work/plan"
  rm -f "$work/plan.n"
  status=0
  got=$(PATH="$work/bin:$PATH" PLAN="$work/plan" VANDU_WINEPREFIX="$work/prefix" \
    "$wine_run" $2 prog.exe 2>"$work/err") || status=$?
  runs=$(cat "$work/plan.n")
  if [ "$status" != "$3" ] || [ "$got" != "$4" ] || [ "$runs" != "$5" ]; then
    echo "FAIL: plan '$1' ($2): status $status, output '$got', $runs runs;" \
      "expected $3, '$4', $5 runs. stderr: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
}
check "0 ok" --again-if-silent 0 "prog.exe says ok" 1
check "1|0 ok" --again-if-silent 0 "prog.exe says ok" 2
if ! grep -q "Wine ended with status 1 and no output: run 2" "$work/err"; then
  echo "FAIL: the second run is not told on standard error: $(cat "$work/err")"
  failures=$((failures + 1))
fi
check "1|1|0 ok" --again-if-silent 0 "prog.exe says ok" 3
check "1|1|1|0 ok" --again-if-silent 1 "" 3
check "1 failed" --again-if-silent 1 "prog.exe says failed" 1
check "2|0 ok" --again-if-silent 2 "" 1
# Without the option the program runs once, whatever it ends with.
check "1|0 ok" "" 1 "" 1
[ "$failures" -eq 0 ] && echo "all cases pass"
exit "$failures"
