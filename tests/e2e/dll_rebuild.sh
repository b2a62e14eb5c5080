#!/usr/bin/env bash
# kestovan.dll is reproducible: a second build from a copy of the source
# tree, in another folder and at another time, gives the same bytes as the
# win32 build's (no link time in the PE headers, no build folder in the
# code). Only the kestovan target is built there, with the win32 preset.
#
# usage: dll_rebuild.sh WIN32_BUILD_DIR
set -u
reference=$1/kestovan.dll
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -f "$reference" ]; then
  echo "FAIL: $reference is missing: build the win32 build first" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kestovan-rebuild.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy=$work/another/checkout
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf - || exit 1
cd "$copy" || exit 1
if ! { cmake --preset win32 >/dev/null && cmake --build --preset win32 --target kestovan >/dev/null; }
then
  echo "FAIL: the second build of kestovan.dll in $copy failed" >&2
  exit 1
fi
if ! cmp "$reference" build/win32/kestovan.dll; then
  echo "FAIL: kestovan.dll built in $copy differs from $reference; bytes that differ:" >&2
  cmp -l "$reference" build/win32/kestovan.dll | head -20 >&2
  exit 1
fi
echo "PASS: kestovan.dll built again in $copy is byte-identical ($(stat -c %s "$reference") bytes)"
