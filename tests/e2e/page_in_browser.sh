#!/usr/bin/env bash
# Writes a flight's --html page with simhost.exe under Wine, opens it in
# headless chromium from the file, offline, and checks from the page itself
# (its #page-check record, read from the DOM after the scripts ran) that it
# loaded without a script error and drew every panel, lane and failure
# marker it should. Keeps the page and a screenshot of it under
# KSV_PAGE_DIR as test artefacts.
#
# usage: page_in_browser.sh NAME PANELS LANES MARK_LABELS -- REPLAY_ARGS...
#   NAME         the artefacts' name: NAME.html, NAME.png, NAME.dom.html
#   PANELS       charts of values expected (load factor, airspeed, engines)
#   LANES        part lanes expected
#   MARK_LABELS  the failure markers expected, in order, separated by '|';
#                '-' for none
set -u
name=$1 panels=$2 lanes=$3 marks=$4
[ "$marks" = - ] && marks=
[ "$5" = "--" ] || { echo "usage: $0 NAME PANELS LANES MARK_LABELS -- REPLAY_ARGS..." >&2; exit 2; }
shift 5
. "$(dirname "$0")/../../tools/wine_env.sh"
cd "$ksv_source_dir" || exit 1

out=${KSV_PAGE_DIR:?KSV_PAGE_DIR names the folder for the page and its screenshot}
mkdir -p "$out"
page=$out/$name.html
rm -f "$page" "$out/$name.png" "$out/$name.dom.html"
if ! timeout 120 wine "$build_dir/simhost.exe" replay "$@" --html "$page" >"$out/$name.txt" 2>&1; then
  echo "FAIL: simhost.exe replay did not write the page:" >&2
  cat "$out/$name.txt" >&2
  exit 1
fi

browser=$(command -v chromium || command -v chromium-browser) || {
  echo "FAIL: no chromium: run tools/setup.sh as root" >&2
  exit 1
}
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# A fresh profile each time, nothing fetched or synchronised, no window.
chrome() {
  HOME=$profile timeout 120 "$browser" --headless --no-sandbox --disable-gpu \
    --disable-background-networking --disable-component-update --disable-sync \
    --no-first-run --no-default-browser-check --user-data-dir="$profile/data" \
    --virtual-time-budget=5000 "$@" "file://$page"
}
if ! chrome --dump-dom >"$out/$name.dom.html" 2>"$out/$name.browser.log"; then
  echo "FAIL: chromium did not load the page (see $out/$name.browser.log)" >&2
  exit 1
fi
chrome --window-size=1280,2800 --screenshot="$out/$name.png" >/dev/null 2>>"$out/$name.browser.log" ||
  echo "note: no screenshot taken (see $out/$name.browser.log)" >&2

check=$(grep -o '<div id="page-check"[^>]*>[^<]*' "$out/$name.dom.html")
attribute() { printf '%s' "$check" | sed -n "s/.* data-$1=\"\\([^\"]*\\)\".*/\\1/p"; }
failed=0
expect() {  # what, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected $2, the page shows $3" >&2
    failed=1
  fi
}
expect "the page's script ran to its end" yes "$(attribute drawn)"
expect "script errors" 0 "$(attribute errors)"
[ "$(attribute errors)" = 0 ] || printf '%s\n' "${check#*>}" >&2
expect "panels drawn" "$panels" "$(attribute panels)"
expect "lanes drawn" "$lanes" "$(attribute lanes)"
shown=$(grep -o '<button class="mark"[^>]*>[^<]*' "$out/$name.dom.html" | sed 's/.*>//' | paste -sd '|' -)
expect "failure markers" "$marks" "$shown"
[ "$failed" = 0 ] || exit 1
echo "PASS: $name: $panels panels, $lanes lanes, markers '$marks'; no script error"
echo "page $page, screenshot $out/$name.png"
