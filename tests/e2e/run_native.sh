#!/usr/bin/env bash
# Runs a program of the native build from the source tree and compares what
# it printed, and its exit status, with a transcript the Wine run of the
# same program's win32 build stored: both builds must say the same. It never
# writes a transcript.
#
# usage: run_native.sh EXPECTED_FILE EXPECTED_STATUS PROGRAM [ARGS...]
set -u
expected=$1 status=$2 program=$3
shift 3
cd "$(dirname "$0")/../.." || exit 1

output=$(mktemp)
trap 'rm -f "$output"' EXIT
timeout 120 "$program" "$@" >"$output" 2>&1
actual_status=$?
if [ "$actual_status" -ne "$status" ]; then
  echo "FAIL: exit status $actual_status, expected $status" >&2
  cat "$output" >&2
  exit 1
fi
if ! diff -u "$expected" "$output"; then
  echo "FAIL: the transcript differs from $expected" >&2
  exit 1
fi
echo "PASS: $program $*"
