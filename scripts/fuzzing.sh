# Shared by the fuzzing stages: builds one libFuzzer target with AddressSanitizer and
# UBSan and runs it for a bounded time. New inputs go to the build directory; the
# seeds in the tree stay as they are. An input that crashes, leaks, hangs or breaks
# the target's checks is kept under the build directory. Leaks inside the system
# libraries listed in scripts/lsan.supp are not counted, as in the sanitizer stage.
#
# The targets come from a build directory of their own, configured with clang and
# QUARNELIS_BUILD_FUZZERS, which builds them and the libraries they link instrumented.
#
# run_fuzzer <name> <what, for the summary> <max input bytes> <timeout s>
run_fuzzer() {
    local name=$1 what=$2 max_len=$3 timeout=$4
    local seconds=${FUZZ_SECONDS:-30}
    local dir="$BUILD_DIR/fuzz-$name"
    local build=${FUZZ_BUILD_DIR:-$BUILD_DIR-fuzz}
    mkdir -p "$dir/corpus" "$dir/artifacts"

    if ! cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER=clang++-14 \
            -DQUARNELIS_BUILD_FUZZERS=ON -DQUARNELIS_BUILD_TESTS=OFF >"$dir/build.log" 2>&1 ||
        ! cmake --build "$build" --parallel "$(nproc)" --target "${name}_fuzz" >>"$dir/build.log" 2>&1; then
        tail -n 40 "$dir/build.log"
        echo "$what fuzzing: FAILED to build, see $dir/build.log"
        return 1
    fi

    if LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
        "$build/fuzz/${name}_fuzz" "$dir/corpus" "$ROOT/fuzz/corpus/$name" \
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
