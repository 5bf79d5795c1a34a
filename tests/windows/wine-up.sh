#!/bin/sh
# Starts a Wine server that outlives this script and makes the prefix ready. Every
# stream goes to /dev/null so that no pipe of CTest's is held open by the server.
set -e
: "${WINEPREFIX:?}"
mkdir -p "$WINEPREFIX"
wineserver -p60 </dev/null >/dev/null 2>&1
# Creates the prefix on the first run (some seconds) and returns once it is ready.
wine wineboot --init </dev/null >/dev/null 2>&1
