#!/usr/bin/env bash
# Runs a checker and fails when it fails or says anything at all: a warning
# counts as much as an error. With --ignore-stdout only standard error is
# read (for a checker whose output is the document it checked).
#   silent.sh [--ignore-stdout] CHECKER ARGS...
set -uo pipefail
if [ "${1:-}" = --ignore-stdout ]; then
  shift
  output="$("$@" 2>&1 >/dev/null)"
else
  output="$("$@" 2>&1)"
fi
status=$?
if [ $status -ne 0 ] || [ -n "$output" ]; then
  printf '%s\n' "$output"
  echo "FAILED (status $status, output above): $*" >&2
  exit 1
fi
