#!/usr/bin/env bash
# Fuzzes the page file loader: every input must be refused with a message or load,
# save back byte for byte and draw.
source "$(dirname "$0")/../common.sh"
source "$ROOT/scripts/fuzzing.sh"
ensure_packages "$ROOT/scripts/deps/print.txt"

run_fuzzer pagefile "page file" 16384 10
