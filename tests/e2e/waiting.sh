# Sourced by the end-to-end tests and the stages that wait for a program or a service:
# how long a wait may take, and the one way to wait. Sets nothing else up.

# The longest the tests wait for any one thing the program is to do (a window shown or
# closed, a file written, a key answered). A build with sanitizers on a busy machine
# answers many times slower than a plain one, so this is only the point at which a wait
# is taken for a fault; every wait ends as soon as its event has come.
PATIENCE=${E2E_PATIENCE:-120}

# Polls a command until it succeeds, for at most the given seconds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    while true; do
        "$@" && return 0
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}
