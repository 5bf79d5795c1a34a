#!/usr/bin/env bash
# Fuzzes the page file loader with libFuzzer and AddressSanitizer for a bounded time:
# every input must be refused with a message or load, save back byte for byte and draw.
# Any input that crashes, hangs or breaks that is kept under the build directory.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/print.txt"

seconds=${FUZZ_SECONDS:-30}
dir="$BUILD_DIR/fuzz-pagefile"
mkdir -p "$dir/corpus" "$dir/artifacts"

read -r -a qt_flags <<<"$(pkg-config --cflags --libs Qt6Gui)"
clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$ROOT/src/components" "$ROOT/fuzz/pagefile_fuzz.cpp" \
    "$ROOT/src/components/tqrpagefile.cpp" "$ROOT/src/components/tqrpage.cpp" \
    "${qt_flags[@]}" -o "$dir/pagefile_fuzz"

if "$dir/pagefile_fuzz" "$dir/corpus" "$ROOT/fuzz/corpus/pagefile" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix="$dir/artifacts/" -print_final_stats=1 >"$dir/fuzz.log" 2>&1 </dev/null; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz.log" | grep -o '[0-9]*$' || true)
    echo "page file fuzzing: passed (${runs:-?} inputs in ${seconds} s)"
else
    tail -n 40 "$dir/fuzz.log"
    echo "page file fuzzing: FAILED, the input is in $dir/artifacts"
    exit 1
fi
