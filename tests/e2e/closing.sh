#!/usr/bin/env bash
# The main window opens maximised and focused on the first tooth; closing it by the
# window manager (Alt+F4) ends the program at once with exit code 0.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1

start_x
start_program

state=$(xprop -id "$WINDOW" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] \
    || fail "the main window is not maximised: $state"
echo "ok - opens maximised"

# A marked chart is no reason to ask anything.
keys F1 alt+F4
expect_exit_zero
