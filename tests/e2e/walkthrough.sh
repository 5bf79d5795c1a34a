#!/usr/bin/env bash
# The expert's first minutes: Tab to a tooth, mark it with the function keys, read
# the age field, quit with Alt+X. Run with a Latin and with a Russian keyboard layout.
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
LAYOUT=${2:-us}

start_x
use_layout "$LAYOUT"
start_program

# Tab 18 times from the first tooth: upper jaw, left side, position 3.
keys "Tab*18" F11
keys "Tab*14"
expect_eq "age after F11 on tooth 18" "$(copied_text)" "40.19"
keys "shift+Tab*14" F1 "Tab*14"
expect_eq "age after F1 on tooth 18" "$(copied_text)" "39.24"

# The same key twice empties the cell again.
keys "shift+Tab*14" F1 "Tab*14"
expect_eq "age after F1 again" "$(copied_text)" "40.19"

keys "alt+$KEY_X"
expect_exit_zero
