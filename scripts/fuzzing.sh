# Shared by the fuzzing stages: builds one libFuzzer target with AddressSanitizer and
# UBSan and runs it for a bounded time. New inputs go to the build directory; the
# seeds in the tree stay as they are. An input that crashes, leaks, hangs or breaks
# the target's checks is kept under the build directory.
#
# run_fuzzer <name> <what, for the summary> <Qt module> <max input bytes> <timeout s> \
#            <include dir> <sources...>
run_fuzzer() {
    local name=$1 what=$2 module=$3 max_len=$4 timeout=$5 include=$6
    shift 6
    local seconds=${FUZZ_SECONDS:-30}
    local dir="$BUILD_DIR/fuzz-$name"
    mkdir -p "$dir/corpus" "$dir/artifacts"

    local qt_flags
    read -r -a qt_flags <<<"$(pkg-config --cflags --libs "$module")"
    clang++-14 -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$include" "$ROOT/fuzz/${name}_fuzz.cpp" "$@" "${qt_flags[@]}" -o "$dir/${name}_fuzz"

    if "$dir/${name}_fuzz" "$dir/corpus" "$ROOT/fuzz/corpus/$name" \
        -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len="$max_len" \
        -artifact_prefix="$dir/artifacts/" -print_final_stats=1 >"$dir/fuzz.log" 2>&1 </dev/null; then
        local runs
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz.log" | grep -o '[0-9]*$' || true)
        echo "$what fuzzing: passed (${runs:-?} inputs in ${seconds} s)"
    else
        tail -n 40 "$dir/fuzz.log"
        echo "$what fuzzing: FAILED, the input is in $dir/artifacts"
        return 1
    fi
}
