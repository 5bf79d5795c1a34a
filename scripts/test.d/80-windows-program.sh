#!/usr/bin/env bash
# The program built for Windows (scripts/build-windows: Qt for Windows from Debian's
# source, cached after the first build) and tested under Wine: the unit and widget suite
# on the Windows platform plugin, the end-to-end session with the real quarnelis.exe,
# and the installer installed, started and removed again.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/test.txt" "$ROOT/scripts/deps/windows.txt" "$ROOT/scripts/deps/print.txt"
ensure_locale ru_RU.UTF-8
ensure_locale en_US.UTF-8

export WINDOWS_BUILD_DIR=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
bash "$ROOT/scripts/build-windows" </dev/null || { echo "windows program: the build FAILED"; exit 1; }

# The suite's windows need an X display for Wine; the end-to-end tests start their own.
# Under Wine the tests mostly wait (about a second for every window made), not compute,
# so more of them run at once than there are cores.
if xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir "$WINDOWS_BUILD_DIR" --output-on-failure --no-tests=error \
    --parallel $(($(nproc) * 2)) </dev/null; then
    echo "windows program: passed under $(wine --version 2>/dev/null)"
else
    echo "windows program: FAILED"
    exit 1
fi
