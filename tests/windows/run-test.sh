#!/bin/sh
# Runs a QtTest program built for Windows under Wine and prints its log. Without a
# console, QtTest on Windows writes its log to the debugger channel and not to
# standard output, so the log goes to a file that is printed when the test ends, or
# when CTest stops it at its time-out.
#
# The log is the test's own file beside it, emptied in place for each run and never
# deleted: a file made and removed in the shared temporary folder was once refused to
# QtTest as in use by another process, while many Wine programs were starting at once.
#
# Wine on a busy machine now and then fails to start a program at all (it falls back to
# ShellExecuteEx and gives up); such a start is told by a log without QtTest's first
# line, and is made again. A test that started and failed is never run again.
exe=$1
shift
log=${exe%.exe}.log
finish() {
    cat "$log"
}
trap 'kill "$pid" 2>/dev/null; finish; exit 1' TERM INT
for start in 1 2 3; do
    : >"$log"
    wine "$exe" -o "$(winepath -w "$log"),txt" "$@" </dev/null &
    pid=$!
    wait "$pid"
    status=$?
    if [ "$status" -eq 0 ] || grep -q '^\*\*\*\*\*\*\*\*\* Start testing of ' "$log"; then
        break
    fi
    echo "run-test.sh: Wine did not start $exe (exit code $status, start $start of 3)"
done
finish
exit $status
