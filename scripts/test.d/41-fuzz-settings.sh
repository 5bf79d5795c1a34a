#!/usr/bin/env bash
# Fuzzes the settings-file parser with libFuzzer and AddressSanitizer for a bounded time.
# Any input that crashes, leaks or hangs it is kept under the build directory.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/windows.txt"

seconds=${FUZZ_SECONDS:-30}
dir="$BUILD_DIR/fuzz-settings"
mkdir -p "$dir/corpus" "$dir/artifacts"

# Qt Core alone; the parser lives in its own file for this.
read -r -a qt_flags <<<"$(pkg-config --cflags --libs Qt6Core)"
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$ROOT/src/app" "$ROOT/fuzz/settings_fuzz.cpp" "$ROOT/src/app/settingsfile.cpp" \
    "${qt_flags[@]}" -o "$dir/settings_fuzz"

# New inputs go to the build directory; the seeds in the tree stay as they are.
if "$dir/settings_fuzz" "$dir/corpus" "$ROOT/fuzz/corpus/settings" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=70000 \
    -artifact_prefix="$dir/artifacts/" -print_final_stats=1 >"$dir/fuzz.log" 2>&1 </dev/null; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz.log" | grep -o '[0-9]*$' || true)
    echo "settings fuzzing: passed (${runs:-?} inputs in ${seconds} s)"
else
    tail -n 40 "$dir/fuzz.log"
    echo "settings fuzzing: FAILED, the input is in $dir/artifacts"
    exit 1
fi
