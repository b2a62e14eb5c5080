#!/usr/bin/env bash
# Benchmark (not a test): replays a 50 MB recorder's log through the example
# recorder map against the real kestovan.dll under Wine, and reports the
# wall time and the peak memory of simhost.exe. The log is read as a stream,
# so the peak stays that of a short flight however long the log.
#
# The log is written here in the recorder's style: comment lines, a header,
# a units row, clock times in whole seconds with four rows in each (so every
# row is spread within its second), across midnight, gaps in the airspeed,
# and columns the map does not name.
#
# KSV_WIN32_BUILD_DIR and KSV_WINEPREFIX choose the build and prefix (tools/wine_env.sh).
set -eu
cd "$(dirname "$0")/.."
. tools/wine_env.sh
ksv_wine_prefix

log=$build_dir/bench_log.csv
short=$build_dir/bench_log_short.csv
write_log() {  # rows
  awk -v rows="$1" 'BEGIN {
    print "# Flight and engine data log, fictional recorder model 2, firmware 3.1"
    print "# benchmark log: four rows a second, local clock time"
    header = "Date,Time,IAS,NormAc,E1 CHT1,E1 Oil T,E1 Oil P,Flap Pos,Gear Dn"
    units = "yyyy-mm-dd,hh:mm:ss,kt,g-1,deg C,deg C,psi,%,1/0"
    for (c = 1; c <= 12; c++) { header = header ",Aux " c; units = units ",V" }
    print header; print units
    start = 22 * 3600
    for (i = 0; i < rows; i++) {
      t = i / 4; s = int(start + t) % 86400
      clock = sprintf("%02d:%02d:%02d", int(s / 3600), int(s / 60) % 60, s % 60)
      ias = (i % 97 == 0) ? "" : sprintf("%.1f", 250 + 150 * sin(t / 300))
      line = sprintf("2031-06-14,%s,%s,%.2f,%.0f,%.0f,%.0f,0,0", clock, ias, 0.6 * sin(t / 23),
                     200 + 30 * sin(t / 900), 80 + 10 * sin(t / 1200), 60)
      for (c = 1; c <= 12; c++) line = line sprintf(",%.3f", 1000 * sin(t / (50 + c)))
      print line
    }
  }'
}
write_log 370000 >"$log"
write_log 400 >"$short"

run() {  # log; prints "wall-seconds peak-kilobytes"
  local stats
  stats=$(mktemp)
  /usr/bin/time -f '%e %M' -o "$stats" timeout 600 wine "$build_dir/simhost.exe" replay \
    --aircraft examples/aircraft/Vestrel_Fighter --flight "$1" \
    --map-file examples/maps/data_recorder.map >"$build_dir/bench_log_last.txt"
  cat "$stats"
  rm -f "$stats"
}

run "$short" >/dev/null  # warms Wine up
read -r short_wall short_peak < <(run "$short")
read -r wall peak < <(run "$log")
size=$(stat -c %s "$log")
flown=$(tr -d '\r' <"$build_dir/bench_log_last.txt" | sed -n 's/^flew \(.*\) of flight: \([0-9]*\) monitor notifications$/\1, \2 monitor notifications/p')
echo "log: $log, $((size / 1048576)) MiB, 370000 rows; flew $flown"
echo "wall time ${wall} s, peak memory of simhost.exe ${peak} KiB"
echo "a 100-second log for comparison: ${short_wall} s, peak ${short_peak} KiB"
echo "report of the long log: $build_dir/bench_log_last.txt"
