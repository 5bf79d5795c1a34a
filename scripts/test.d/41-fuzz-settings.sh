#!/usr/bin/env bash
# Fuzzes the settings-file parser (Qt Core alone: the parser lives in its own file for this).
source "$(dirname "$0")/../common.sh"
source "$ROOT/scripts/fuzzing.sh"
ensure_packages "$ROOT/scripts/deps/windows.txt"

run_fuzzer settings "settings" Qt6Core 70000 5 "$ROOT/src/settings" "$ROOT/src/settings/settingsfile.cpp"
