#!/usr/bin/env bash
# The value scanner of the win32 build (scan_check.exe: src/config/value_scan.cpp
# with the C runtime that kestovan.dll links) against glibc's correctly
# rounded strtof on the texts that the native real_text_reference writes.
#
# usage: check_scan_rounding.sh REFERENCE_PROGRAM
set -u
. "$(dirname "$0")/../../tools/wine_env.sh"
texts=$(mktemp)
trap 'rm -f "$texts"' EXIT
if ! "$1" >"$texts"; then
  echo "FAIL: $1 did not write the reference texts" >&2
  exit 1
fi
timeout 120 wine "$build_dir/scan_check.exe" <"$texts"
status=$?
if [ "$status" -eq 124 ]; then
  echo "FAIL: scan_check.exe did not finish within 120 s" >&2
fi
exit "$status"
