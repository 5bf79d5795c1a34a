#!/usr/bin/env bash
# Fuzzes the page file loader: every input must be refused with a message or load,
# save back byte for byte and draw. An input whose checksum is wrong is tried a second
# time with the checksum mended, so that hostile values behind a valid checksum reach
# the loader's checks and the painter too.
source "$(dirname "$0")/../common.sh"
source "$ROOT/scripts/fuzzing.sh"
ensure_packages "$ROOT/scripts/deps/print.txt"

run_fuzzer pagefile "page file" 16384 10
