#!/usr/bin/env bash
# Benchmarks (not tests) of the win32 build under Wine:
#  1. notify_bench.exe: nanoseconds per notification of kestovan.dll against
#     floor_module.dll, the least any module with its failure models can do
#     on the same host interface, in four scenarios with every limit clear
#     (suspended; another notification code; a monitor notification with one
#     engine; with four), and the ratio of each to the floor;
#  2. the size of kestovan.dll;
#  3. a replay of one hour of flight at 18 monitor notifications a second
#     with four engines against the real kestovan.dll, reported as monitor
#     notifications per second of wall time (the least of five runs:
#     anything else the machine does can only add to a run's time);
#  4. nine hours of the same kind of flight with every report written
#     (--html, --svg, --json), which must take under 10 s of wall time, and
#     the size of each report.
#
# The flight is a cruise with manoeuvres: the load factor and airspeed
# wander, three engines run warm and engine 4 overheats twice, is cut and
# restarted and finally seizes, so every model does its work on every
# notification; the flaps and the gear go out slowly for the last ten
# minutes of every hour. A one-second flight is timed too, to tell Wine's
# start-up from the replay.
#
# KSV_WIN32_BUILD_DIR and KSV_WINEPREFIX choose the build and prefix (tools/wine_env.sh).
set -eu
cd "$(dirname "$0")/.."
. tools/wine_env.sh
ksv_wine_prefix

timeout 300 wine "$build_dir/notify_bench.exe"
echo
size=$(stat -c %s "$build_dir/kestovan.dll")
awk -v size="$size" 'BEGIN {
  printf "kestovan.dll: %d bytes stripped (%.1f KiB; goal: at most 128 KiB)\n\n", size, size / 1024
}'

hour=$build_dir/bench_hour.csv
nine=$build_dir/bench_nine_hours.csv
second=$build_dir/bench_second.csv
flight() {  # seconds of flight; writes the CSV to standard output
  awk -v end="$1" 'BEGIN {
    print "time,g,speed,cht1,rad1,oil1,oilp1,cht2,rad2,oil2,oilp2,cht3,rad3,oil3,oilp3,cht4,rad4,oil4,oilp4,flaps,gear"
    for (t = 0; t <= end; t += 5) {
      g = 1 + 0.8 * sin(t / 37); speed = 300 + 120 * sin(t / 290)
      approach = (t % 3600) > 3000  # the last ten minutes of every hour
      if (approach) speed = 150
      line = t "," g "," speed
      for (n = 1; n <= 4; n++) {
        cht = 410 + 25 * sin(t / 600 + n)
        if (n == 4 && ((t > 600 && t < 640) || t > 2400)) cht = 470
        line = line "," cht "," 200 + 20 * sin(t / 500 + n) "," 190 + 15 * sin(t / 700 + n) "," 55
      }
      print line "," (approach ? 6000 : 0) "," (approach ? 16383 : 0)
    }
  }'
}
flight 3600 >"$hour"
flight 32400 >"$nine"
printf 'time,g,speed\n0,1,300\n1,1,300\n' >"$second"

run() {  # flight file, then any more options; prints the wall time in seconds
  local start end flight=$1
  shift
  start=$(date +%s.%N)
  timeout 600 wine "$build_dir/simhost.exe" replay --aircraft examples/aircraft/Vestrel_Fighter \
    --flight "$flight" --engines 4 --rate 18 "$@" >"$build_dir/bench_last.txt"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
notifications() {
  tr -d '\r' <"$build_dir/bench_last.txt" | sed -n 's/^flew .*: \([0-9]*\) monitor notifications$/\1/p'
}

least() {  # runs a flight five times with `run`; prints the least wall time
  local i times=""
  for i in 1 2 3 4 5; do times="$times $(run "$@")"; done
  echo $times | tr ' ' '\n' | sort -g | head -1
}

run "$second" >/dev/null  # warms Wine up
startup=$(least "$second")
total=$(least "$hour")
n=$(notifications)
awk -v n="$n" -v total="$total" -v startup="$startup" 'BEGIN {
  printf "one hour of flight, 4 engines, 18 notifications/s: %d monitor notifications\n", n
  printf "wall time %.2f s (a one-second flight, mostly Wine start-up: %.2f s)\n", total, startup
  printf "%.0f notifications per second of wall time (%.0f without start-up)\n", n / total, n / (total - startup)
  printf "%.0f times faster than real time\n", 3600 / total
}'
cp "$build_dir/bench_last.txt" "$build_dir/bench_hour.txt"
echo "timeline of the hour: $build_dir/bench_hour.txt"

reports=$build_dir/bench_nine_hours
nine_total=$(run "$nine" --html "$reports.html" --svg "$reports.svg" --json "$reports.json")
n=$(notifications)
awk -v n="$n" -v total="$nine_total" 'BEGIN {
  printf "\nnine hours of flight, 4 engines, with --html, --svg and --json: %d monitor notifications\n", n
  printf "wall time %.2f s (the goal: under 10 s)\n", total
}'
for report in "$reports.html" "$reports.svg" "$reports.json"; do
  echo "  $report: $(wc -c <"$report") bytes"
done
