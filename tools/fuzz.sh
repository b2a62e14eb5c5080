#!/usr/bin/env bash
# make fuzz: runs every fuzz target of the fuzz build for SECONDS each (default
# 300), from its corpus under tests/fuzz/corpus, new inputs and any input that
# finds a fault going to build/fuzz/long/NAME/. An input that finds a fault
# belongs in the target's corpus afterwards, as a regression input.
#
# usage: tools/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-300}
status=0
for target in build/fuzz/tests/fuzz/*_fuzz; do
  name=$(basename "$target")
  echo "== $name for $seconds s"
  tests/fuzz/run_fuzzer.sh "$target" "tests/fuzz/corpus/$name" "build/fuzz/long/$name" \
    -max_total_time="$seconds" -timeout=10 2>&1 | grep -E "^#[0-9]+ *DONE|^Done|ERROR|SUMMARY" || true
  if ls "build/fuzz/long/$name/faults/"* >/dev/null 2>&1; then
    echo "   FAULT: inputs in build/fuzz/long/$name/faults/"
    status=1
  fi
done
exit $status
