#!/bin/sh
# Runs a QtTest program built for Windows under Wine and prints its log. Without a
# console, QtTest on Windows writes its log to the debugger channel and not to
# standard output, so the log goes to a file that is printed when the test ends, or
# when CTest stops it at its time-out.
exe=$1
shift
log=$(mktemp)
finish() {
    cat "$log"
    rm -f "$log"
}
trap 'kill "$pid" 2>/dev/null; finish; exit 1' TERM INT
wine "$exe" -o "$(winepath -w "$log"),txt" "$@" </dev/null &
pid=$!
wait "$pid"
status=$?
finish
exit $status
