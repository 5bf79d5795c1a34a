#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# directory of its own and runs the full CTest suite there. Any report of either
# sanitizer, a leak of our own code included, fails the test that raised it. Only leaks
# inside system libraries that keep a cache until the process ends are suppressed, by
# scripts/lsan.supp. It is the one build with assertions on (sanitizer_build in
# scripts/common.sh).
source "$(dirname "$0")/../common.sh"

dir=${SANITIZER_BUILD_DIR:-$BUILD_DIR-asan}
log="$dir/sanitizers.log"

started=$(date +%s)
if ! sanitizer_build "$dir" "$log"; then
    tail -n 40 "$log"
    echo "sanitizers: FAILED to build, see $log"
    exit 1
fi
built=$(date +%s)
sanitizer_environment

if ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 300 >>"$log" 2>&1; then
    status=0
else
    status=1
fi
# A sanitizer report inside a test that still exits 0 (a child process, say) counts too.
if grep -qE '^(SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer|==[0-9]+==ERROR: )' "$log"; then
    grep -E -B2 -A30 '==[0-9]+==ERROR: |runtime error: ' "$log" | head -n 80
    status=1
fi
finished=$(date +%s)

summary=$(grep -E 'tests passed|tests failed' "$log" | tail -n 1)
if [ $status -eq 0 ]; then
    echo "sanitizers: passed, ${summary:-no tests}; build $((built - started)) s, tests $((finished - built)) s"
else
    # What each failed test printed, then the list: the log stays in the build directory,
    # which CI does not keep.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { keep = ($0 !~ / Passed /) }
         /^ *Start +[0-9]+: / { keep = 0 }
         keep' "$log" | tail -n 80
    grep -E -A40 'The following tests FAILED' "$log" | head -n 40 || tail -n 60 "$log"
    echo "sanitizers: FAILED, ${summary:-see $log}; full log in $log"
fi
exit $status
