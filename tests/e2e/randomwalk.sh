#!/usr/bin/env bash
# A random walk through the real program under Xvfb: batches of Tab, Shift+Tab and the
# thirteen command keys, each batch followed by a walk to the age field and a read of
# it through the clipboard. The chart is followed here and its estimate computed here,
# from a coefficient table of this script's own, so a wrong age, a key that went
# astray or a crash shows at the next read. Replay a failure with the seed it prints:
#   randomwalk.sh <program> [seed] [batches]
source "$(dirname "$0")/x11session.sh"
QUARNELIS=$1
SEED=${2:-${QUARNELIS_RANDOMWALK_SEED:-$(date +%s)}}
BATCHES=${3:-30}
RANDOM=$SEED
echo "seed $SEED, $BATCHES batches"

# The thirteen command keys, their cell row and their column of the coefficient table
# ("A", "B", "C", crown/filling/caries, any other mark).
KEYS=(F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Insert)
ROWS=(0 0 0 0 0 0 0 0 0 0 1 2 0)
COLUMNS=(0 1 2 4 3 3 4 4 4 4 3 3 4)

declare -a CELLS # per cell (tooth * 3 + row) the index of the command whose mark stands there
for i in $(seq 0 95); do CELLS[$i]=-1; done
FOCUS=0   # 0..31 a tooth button, 32 the age field
CURRENT=0 # the tooth the commands act on
MARKED=0  # the age field keeps its "0" until the first command

expected_age() {
    [ "$MARKED" -eq 1 ] || { echo 0; return; }
    local marks="" i
    for i in $(seq 0 95); do
        [ "${CELLS[$i]}" -ge 0 ] && marks+="$((i / 3)) ${COLUMNS[${CELLS[$i]}]}"$'\n'
    done
    # The same order as the program's sum: quadrant, position, row; the intercept last.
    printf '%s' "$marks" | awk '
        BEGIN {
            split("-1.66 -0.53 -0.43 1.20 2.71 0.53 -0.69 2.40 -1.18 0.44 -0.54 -0.46 -0.34 1.51 1.30 -0.44 -0.91 1.89 0.55 0.40 -0.52 -0.49 1.88 0.59 0.25 -1.12 0.23 2.10 -0.33 0.74 -1.24 -0.76 1.17 1.24 1.38", q0)
            split("0.61 0.22 0.27 1.48 -3.45 0.03 -0.36 1.27 0.50 -1.95 0.35 -0.45 0.39 -1.62 1.10 0.34 -1.14 1.33 0.57 -0.77 -1.48 -0.65 -0.94 1.38 1.54 -0.97 2.50 1.72 -1.21 0.04 -0.11 0.24 1.49 -1.50 0.94", q1)
            split("1.01 -0.06 2.69 -0.93 -1.34 -0.55 0.56 -0.34 0.36 -0.05 -0.95 -0.71 -0.64 1.41 3.11 -0.58 0.04 1.19 -0.66 0.76 -1.05 0.13 -0.07 0.33 0.67 -0.42 0.14 1.02 -1.23 1.08 -2.47 -0.54 2.70 -0.30 3.31", q2)
            split("-2.33 -0.34 0.11 2.34 5.51 -1.03 0.18 0.28 -1.76 2.54 -1.43 -0.34 0.16 2.27 2.30 -1.54 -0.42 1.08 0.42 0.53 -0.45 0.86 2.88 -0.89 0.64 -0.03 0.66 -1.36 0.02 -0.01 -0.74 -1.05 1.95 0.73 0.38", q3)
            sum = 0.0
        }
        {
            quadrant = int($1 / 8); position = $1 % 8  # 0-based; 7 is the wisdom tooth
            if (position == 7) next
            k = position * 5 + $2 + 1
            sum += (quadrant == 0 ? q0[k] : quadrant == 1 ? q1[k] : quadrant == 2 ? q2[k] : q3[k]) + 0.0
        }
        END { printf "%.15g\n", sum + 38.78 }'
}

start_x
start_program

for batch in $(seq 1 "$BATCHES"); do
    pressed=()
    for _ in $(seq 1 $((4 + RANDOM % 12))); do
        choice=$((RANDOM % 100))
        if [ $choice -lt 20 ]; then
            pressed+=(Tab)
            FOCUS=$(((FOCUS + 1) % 33))
        elif [ $choice -lt 40 ]; then
            pressed+=(shift+Tab)
            FOCUS=$(((FOCUS + 32) % 33))
        else
            command=$((RANDOM % 13))
            pressed+=("${KEYS[$command]}")
            cell=$((CURRENT * 3 + ROWS[command]))
            if [ "${CELLS[$cell]}" -eq $command ]; then CELLS[$cell]=-1; else CELLS[$cell]=$command; fi
            MARKED=1
        fi
        [ $FOCUS -lt 32 ] && CURRENT=$FOCUS
    done
    # Then the shortest way to the age field, where the text is read; the teeth passed
    # on the way are selected in turn, as any Tab selects them.
    if [ $(((32 - FOCUS + 33) % 33)) -le 16 ]; then step=Tab; delta=1; else step=shift+Tab; delta=32; fi
    while [ $FOCUS -ne 32 ]; do
        pressed+=($step)
        FOCUS=$(((FOCUS + delta) % 33))
        [ $FOCUS -lt 32 ] && CURRENT=$FOCUS
    done
    xdotool key --delay 15 --clearmodifiers "${pressed[@]}"
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended (batch $batch, seed $SEED); its log: $(cat "$E2E_TMP/program.log")"
    expect_eq "age after batch $batch of seed $SEED (${pressed[*]})" "$(copied_text)" "$(expected_age)"
done

keys "alt+$KEY_X"
expect_exit_zero
