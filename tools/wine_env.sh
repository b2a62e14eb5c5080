# Sourced by every script that runs the win32 build's programs under Wine
# (make demo, make bench, the end-to-end tests): one Wine environment for
# all of them. 32-bit, no installer prompts, no debug noise, and no display,
# so that nothing can ever wait on a window.
#
# KSV_WIN32_BUILD_DIR names the win32 build (default build/win32) and
# KSV_WINEPREFIX the Wine prefix (default build/wineprefix); both relative to
# the source tree unless absolute.
ksv_source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${KSV_WIN32_BUILD_DIR:-$ksv_source_dir/build/win32}
export WINEPREFIX="${KSV_WINEPREFIX:-$ksv_source_dir/build/wineprefix}"
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Makes the prefix on first use. Concurrent first starts in a fresh prefix
# race each other, so the tests make it once, before any of them runs.
ksv_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Preparing the Wine prefix $WINEPREFIX (first run only)..." >&2
    mkdir -p "$WINEPREFIX"
    timeout 300 wineboot --init >/dev/null 2>&1 || true
    timeout 120 wineserver --wait || true
  fi
  [ -f "$WINEPREFIX/system.reg" ] || { echo "the Wine prefix was not created: $WINEPREFIX" >&2; return 1; }
}
