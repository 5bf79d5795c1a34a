# Sourced by the end-to-end tests and the print stage: a CUPS queue that writes PDF files
# (cups-pdf), and the one cupsd that every queue of the machine shares. Needs wait_until
# and PATIENCE (waiting.sh).
#
# Several test runs may print side by side (two checkouts, two CTest jobs), and each
# needs cupsd for as long as it prints. So cupsd is started by whichever run finds none
# running, and stopped by whichever run is the last to let go of it, never by the one
# that happened to start it while others still print. Each run holds a claim, a file
# named by its process id, in a folder all runs share; the claims of runs that died
# without letting go are pruned, so that a killed run keeps no cupsd alive for ever.
# A cupsd that runs as the machine's service was started by none of us and is left alone.

PRINT_QUEUE_SHARED=${PRINT_QUEUE_SHARED:-/tmp/quarnelis-print-queue}
PRINT_QUEUE=""

print_queue_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
cupsd_running() {
    lpstat -r 2>/dev/null | grep -q "is running"
}

# Runs the given command while holding the shared lock, so that a claim and a start, or
# the last release and a stop, are one step for the runs that race for them.
with_print_queue_lock() {
    mkdir -p "$PRINT_QUEUE_SHARED/claims"
    chmod 1777 "$PRINT_QUEUE_SHARED" "$PRINT_QUEUE_SHARED/claims" 2>/dev/null || true
    (
        flock -w "$PATIENCE" 9 || { echo "the print queue's lock was not given within ${PATIENCE} s" >&2; exit 1; }
        "$@"
    ) 9>>"$PRINT_QUEUE_SHARED/lock"
}

prune_dead_claims() {
    local claim
    for claim in "$PRINT_QUEUE_SHARED"/claims/*; do
        [ -e "$claim" ] || continue
        kill -0 "${claim##*/}" 2>/dev/null || rm -f "$claim"
    done
}

claim_cupsd() {
    prune_dead_claims
    touch "$PRINT_QUEUE_SHARED/claims/$1"
    cupsd_running && return 0
    # setsid: the daemon outlives the run that started it, which may not be the last,
    # and a test killed with its process group does not take it down with it. It must not
    # inherit the lock, or it would hold it for as long as it runs.
    print_queue_as_root setsid /usr/sbin/cupsd -f </dev/null >/dev/null 2>&1 9>&- &
    wait_until "$PATIENCE" cupsd_running || { echo "cupsd did not start" >&2; return 1; }
    # None ran before, so the one running now is the one started here.
    local process
    for process in /proc/[0-9]*; do
        [ "$(cat "$process/comm" 2>/dev/null)" = cupsd ] && { echo "${process##*/}" >"$PRINT_QUEUE_SHARED/started"; break; }
    done
}

release_cupsd() {
    rm -f "$PRINT_QUEUE_SHARED/claims/$1"
    prune_dead_claims
    compgen -G "$PRINT_QUEUE_SHARED/claims/*" >/dev/null && return 0
    local started
    started=$(cat "$PRINT_QUEUE_SHARED/started" 2>/dev/null || true)
    rm -f "$PRINT_QUEUE_SHARED/started"
    [ -n "$started" ] || return 0
    print_queue_as_root kill "$started" 2>/dev/null || true
    wait_until "$PATIENCE" bash -c '! lpstat -r 2>/dev/null | grep -q "is running"' || true
}

# Adds the queue (named by the caller, unique to its run) once cupsd runs. Returns
# non-zero, with the reason on standard error, when either cannot be had.
start_print_queue() {
    PRINT_QUEUE=$1
    with_print_queue_lock claim_cupsd $$ || return 1
    print_queue_as_root lpadmin -p "$PRINT_QUEUE" -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null \
        || { echo "the PDF queue $PRINT_QUEUE could not be added" >&2; return 1; }
}

# Removes the queue and lets go of cupsd; safe to call when nothing was started.
stop_print_queue() {
    [ -n "$PRINT_QUEUE" ] || return 0
    print_queue_as_root lpadmin -x "$PRINT_QUEUE" 2>/dev/null || true
    with_print_queue_lock release_cupsd $$ || true
    PRINT_QUEUE=""
}
