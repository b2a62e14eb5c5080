#!/usr/bin/env bash
# make demo: replays the showcase sortie of the example fighter under Wine:
# the unmodified kestovan.dll, loaded by simhost.exe, flies five minutes of
# recorded flight in virtual time (an overspeed in a dive, a G overstress,
# an engine overheating, cut and restarted until it seizes, the landing gear
# broken and the flaps jammed), then prints what the module did and when,
# the failure summary, how close the flight came to every limit, and where
# the page and the picture of the flight were written. The trace is on, so
# the timeline also shows the version gate at attach, start-up, the
# configuration as read, each failure's trace line and shutdown.
#
# KSV_WIN32_BUILD_DIR and KSV_WINEPREFIX choose the build and prefix (tools/wine_env.sh).
set -eu
cd "$(dirname "$0")/.."
. tools/wine_env.sh
ksv_wine_prefix
picture=build/showcase.svg
page=build/showcase.html
mkdir -p build
timeout 120 wine "$build_dir/simhost.exe" replay \
  --aircraft examples/aircraft/Vestrel_Fighter \
  --flight examples/flights/showcase.csv \
  --debug on \
  --svg "$picture" \
  --html "$page"
echo
echo "Open $PWD/$page in a browser to see the flight: the limits and where each"
echo "came from, the margins to each, and load factor, airspeed, the engine's"
echo "temperatures and the parts' positions against time (drag to zoom, hover"
echo "for values), a mark at each failure, and the timeline. It works offline."
echo "The same flight as one picture: $PWD/$picture"
