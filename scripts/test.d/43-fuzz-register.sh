#!/usr/bin/env bash
# Fuzzes the register's readers of a chart version's columns and of the list's line of a
# chart, which the register library holds with Qt Core and Sql, no database opened.
source "$(dirname "$0")/../common.sh"
source "$ROOT/scripts/fuzzing.sh"
ensure_packages "$ROOT/scripts/deps/print.txt"

run_fuzzer register "register record" 70000 5
