#!/usr/bin/env bash
# Creates the Wine prefix of the end-to-end tests once, before any of them
# runs (the CTest fixture wine.prefix).
set -eu
. "$(dirname "$0")/../../tools/wine_env.sh"
ksv_wine_prefix
echo "wine prefix ready: $WINEPREFIX"
