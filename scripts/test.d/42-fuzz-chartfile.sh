#!/usr/bin/env bash
# Fuzzes the chart-file reader, which the chart library holds with Qt Core and Gui.
source "$(dirname "$0")/../common.sh"
source "$ROOT/scripts/fuzzing.sh"
ensure_packages "$ROOT/scripts/deps/print.txt"

run_fuzzer chartfile "chart file" 70000 5
