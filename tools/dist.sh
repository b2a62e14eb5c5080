#!/usr/bin/env bash
# make dist: packs the release zip, OUTPUT_DIR/kestovan-VERSION.zip, that
# pilots and aircraft authors install from: kestovan.dll, the tools
# (kestovan-check.exe, simhost.exe with a copy of the DLL beside it, so that
# it finds the module without options), README.txt, the guides, the examples
# with a template configuration, LICENSE, CHANGELOG.md, the licences of the
# code of other projects inside the programs, and SHA256SUMS over every other
# file. Text goes in with Windows line ends.
#
# The zip is reproducible: the same commit gives the same bytes wherever and
# whenever it is packed. Its entries come in byte order of their names, with
# no folder entries and no extra attributes (zip -X -D), each file with mode
# 0644 and the time of the last commit (SOURCE_DATE_EPOCH when set; a fixed
# date outside a git checkout), stored as UTC.
#
# usage: tools/dist.sh VERSION WIN32_BUILD_DIR OUTPUT_DIR
# The win32 build's target `dist` passes its project version (make dist); the
# release tests pass a folder of their own. The template is written by the
# packed kestovan-check.exe under Wine (tools/wine_env.sh).
set -eu
if [ $# -ne 3 ]; then
  echo "usage: $0 VERSION WIN32_BUILD_DIR OUTPUT_DIR" >&2
  exit 2
fi
version=$1
win32_dir=$(cd "$2" && pwd)
output_dir=$(mkdir -p "$3" && cd "$3" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
. "$source_dir/tools/wine_env.sh"

fallback_epoch=1767225600  # 2026-01-01 00:00:00 UTC: the time of a tree outside git
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null ||
                             echo "$fallback_epoch")}

# Debian packages whose code is inside the programs, with the licence that
# asks for its notice to travel with them.
third_party="libcli11-dev nlohmann-json3-dev libjs-dygraphs mingw-w64-i686-dev"

stage=$(mktemp -d "${TMPDIR:-/tmp}/kestovan-dist.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# binary FILE ENTRY / text FILE ENTRY: FILE goes into the zip as ENTRY; text
# with CR LF line ends and @VERSION@ replaced by the version.
binary() {
  mkdir -p "$(dirname "$stage/$2")"
  cp "$1" "$stage/$2"
}
text() {
  mkdir -p "$(dirname "$stage/$2")"
  sed -e "s/@VERSION@/$version/g" -e 's/\r*$/\r/' "$1" >"$stage/$2"
}

for program in kestovan.dll simhost.exe kestovan-check.exe; do
  [ -f "$win32_dir/$program" ] || { echo "$win32_dir/$program is missing: make win32 first" >&2; exit 1; }
done
binary "$win32_dir/kestovan.dll" kestovan.dll
binary "$win32_dir/kestovan.dll" tools/kestovan.dll
binary "$win32_dir/simhost.exe" tools/simhost.exe
binary "$win32_dir/kestovan-check.exe" tools/kestovan-check.exe

cd "$source_dir"
text docs/release-readme.txt README.txt
text LICENSE LICENSE
text CHANGELOG.md CHANGELOG.md
for guide in pilot-guide author-guide trace-codes; do
  text "docs/$guide.md" "docs/$guide.md"
done
text examples/aircraft/Vestrel_Fighter/Kestovan.cfg examples/aircraft/Vestrel_Fighter/Kestovan.cfg
text examples/aircraft/Plain_Trainer/README.txt examples/aircraft/Plain_Trainer/README.txt
for flight in examples/flights/*.csv; do
  text "$flight" "$flight"
done
text examples/maps/data_recorder.map examples/maps/data_recorder.map
for package in $third_party; do
  copyright=/usr/share/doc/$package/copyright
  [ -f "$copyright" ] || { echo "$copyright is missing: run tools/setup.sh as root" >&2; exit 1; }
  text "$copyright" "third-party/$package.txt"
done

# The template as an author makes it on Windows: kestovan-check.exe's own
# output, with its CR LF line ends.
ksv_wine_prefix
mkdir -p "$stage/examples/template"
timeout 120 wine "$stage/tools/kestovan-check.exe" --template >"$stage/examples/template/Kestovan.cfg"

cd "$stage"
entries() { find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort; }
entries | xargs -d '\n' sha256sum >SHA256SUMS
find . -type f -exec chmod 0644 {} +
find . -exec touch -h -d "@$epoch" {} +

zip_file=$output_dir/kestovan-$version.zip
rm -f "$zip_file"
{ entries; echo SHA256SUMS; } | LC_ALL=C sort | TZ=UTC zip -X -D -9 -q "$zip_file" -@
echo "wrote $zip_file ($(stat -c %s "$zip_file") bytes, $(unzip -Z1 "$zip_file" | wc -l) files)"
echo "sha256 $(sha256sum "$zip_file" | cut -d' ' -f1)"
