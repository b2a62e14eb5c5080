#!/usr/bin/env bash
# The release zip as a pilot and an aircraft author meet it. make dist's own
# script packs it from the win32 build twice, into two folders at two
# times; the two zips must be byte-identical. One is unpacked into an empty
# folder and used from there only, under Wine:
#  - SHA256SUMS holds every other file, and every file matches it;
#  - README.txt is plain ASCII with Windows line ends and names the version;
#  - the unpacked kestovan-check.exe checks the unpacked example aircraft
#    (exit 0, the transcript stored for the win32 build's check of it) and
#    the template (exit 0 with --strict);
#  - the unpacked simhost.exe flies the unpacked showcase flight against the
#    kestovan.dll beside it, with the transcript stored for the win32 build,
#    and writes the flight's page.
#
# usage: dist_unpacked.sh VERSION WIN32_BUILD_DIR EXPECTED_DIR
set -u
version=$1 win32_dir=$2
expected_dir=$(cd "$3" && pwd) || exit 1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
. "$source_dir/tools/wine_env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/kestovan-dist-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

zip_name=kestovan-$version.zip
for packing in first second; do
  if ! bash "$source_dir/tools/dist.sh" "$version" "$win32_dir" "$work/$packing"; then
    echo "FAIL: tools/dist.sh did not pack the zip" >&2
    exit 1
  fi
  sleep 2  # longer than the resolution of a time in a zip
done
cmp "$work/first/$zip_name" "$work/second/$zip_name" || fail "two packings of one tree differ"

mkdir "$work/unpacked"
cd "$work/unpacked" || exit 1
unzip -q "$work/first/$zip_name" || exit 1

for entry in kestovan.dll tools/kestovan-check.exe tools/simhost.exe tools/kestovan.dll \
    README.txt LICENSE CHANGELOG.md docs/pilot-guide.md docs/author-guide.md \
    docs/trace-codes.md examples/aircraft/Vestrel_Fighter/Kestovan.cfg \
    examples/template/Kestovan.cfg examples/flights/showcase.csv; do
  [ -s "$entry" ] || fail "$entry is missing or empty"
done
cmp -s kestovan.dll tools/kestovan.dll || fail "tools/kestovan.dll is not kestovan.dll"

sha256sum --quiet --strict -c SHA256SUMS || fail "a file does not match SHA256SUMS"
if ! diff <(find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort) \
          <(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | LC_ALL=C sort); then
  fail "SHA256SUMS does not name exactly the zip's other files"
fi

grep -q -v $'\r$' README.txt && fail "README.txt has a line without a Windows line end"
LC_ALL=C grep -q -P '[^\t\r\x20-\x7e]' README.txt && fail "README.txt is not plain ASCII"
grep -q -F "$version" README.txt || fail "README.txt does not name version $version"
grep -q -F "@VERSION@" README.txt && fail "README.txt still holds @VERSION@"

# run_unpacked STATUS EXPECTED_TEXT PROGRAM ARGS...: runs an unpacked program
# under Wine and compares its exit status and output (CR LF read as LF).
run_unpacked() {
  local status=$1 expected=$2 program=$3
  shift 3
  local output actual
  output=$(timeout 120 wine "$program" "$@" 2>&1)
  actual=$?
  [ "$actual" -eq "$status" ] || fail "$program $*: exit status $actual, expected $status"
  if [ "$expected" != - ] &&
     ! diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$output" | tr -d '\r'); then
    fail "$program $*: the output differs"
  fi
}

ksv_wine_prefix || exit 1
run_unpacked 0 "$(cat "$expected_dir/check_example.txt")" \
  tools/kestovan-check.exe examples/aircraft/Vestrel_Fighter
run_unpacked 0 - tools/kestovan-check.exe --strict examples/template
run_unpacked 0 "$(cat "$expected_dir/replay_showcase.txt")
page written to showcase.html" \
  tools/simhost.exe replay --aircraft examples/aircraft/Vestrel_Fighter \
  --flight examples/flights/showcase.csv --html showcase.html
[ -s showcase.html ] || fail "the replay wrote no page"

if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures checks of $zip_name failed" >&2
  exit 1
fi
echo "PASS: $zip_name packs the same twice and works unpacked"
