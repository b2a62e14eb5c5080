#!/usr/bin/env bash
# Creates the Wine prefix of the end-to-end tests once, before any of them
# runs (the CTest fixture wine.prefix), and starts the one Wine server of the
# run. The server is kept up for a minute after its last client: otherwise
# it leaves three seconds after one, which happens while the tests of the
# moment run no Wine, and a test that starts just as it leaves can be dropped
# with "recvmsg: Connection reset by peer" (seen once). The fixture
# wine.shutdown stops it. The server gets none of this script's descriptors,
# or CTest would wait for it.
set -eu
. "$(dirname "$0")/../../tools/wine_env.sh"
ksv_wine_prefix
wineserver -p60 </dev/null >/dev/null 2>&1 || true  # 2: one is already up
echo "wine prefix ready: $WINEPREFIX"
