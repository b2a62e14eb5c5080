#!/usr/bin/env bash
# Runs one fuzz target from its corpus: new inputs go into a working folder
# of the build, never into the corpus of the source tree, and an input that
# finds a fault is written there too, to be added to the corpus by hand.
#
# usage: run_fuzzer.sh TARGET CORPUS WORK [LIBFUZZER FLAGS...]
set -eu
target=$1 corpus=$2 work=$3
shift 3
mkdir -p "$work/new" "$work/faults"
exec "$target" -artifact_prefix="$work/faults/" -print_final_stats=1 "$@" "$work/new" "$corpus"
