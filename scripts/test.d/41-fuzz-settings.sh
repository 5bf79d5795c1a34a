#!/usr/bin/env bash
# Fuzzes the settings-file parser, which the settings library holds with Qt Core alone.
source "$(dirname "$0")/../common.sh"
source "$ROOT/scripts/fuzzing.sh"
ensure_packages "$ROOT/scripts/deps/windows.txt"

run_fuzzer settings "settings" 70000 5
