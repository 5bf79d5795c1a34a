#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over the program's sources in src/,
# using the compile commands of a build directory of its own (configured only, plus
# the generated moc and uic headers the sources include). Any finding fails the stage.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/proof.txt"

dir=${TIDY_BUILD_DIR:-$BUILD_DIR-tidy}
log="$dir/clang-tidy.log"
started=$(date +%s)
mkdir -p "$dir"
# Every target's moc and uic step, as the build files name them: a new library needs no
# change here.
autogen_targets() {
    ninja -C "$dir" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p'
}
if ! cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        -DQUARNELIS_BUILD_TESTS=OFF >"$log" 2>&1 ||
    ! targets=$(autogen_targets) || [ -z "$targets" ] ||
    ! cmake --build "$dir" --target $targets >>"$log" 2>&1; then
    tail -n 30 "$log"
    echo "clang-tidy: FAILED to configure, see $log"
    exit 1
fi

files='/src/(app|chart|compare|components|files|register|report|settings|ui)/[^/]*\.cpp$'
count=$(grep -cE "\"file\": \"[^\"]*${files%\$}\"" "$dir/compile_commands.json" || true)
status=0
run-clang-tidy-14 -p "$dir" -quiet -j "$(nproc)" "$files" >>"$log" 2>&1 || status=1
# Colour codes stripped, each finding once (a header's is told by every source that includes it).
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sort -u || true)
finished=$(date +%s)
if [ -n "$findings" ] || [ $status -ne 0 ]; then
    echo "$findings"
    [ -n "$findings" ] || tail -n 30 "$log"
    echo "clang-tidy: FAILED, $(printf '%s' "$findings" | grep -c . || true) findings in ${count} sources; log in $log"
    exit 1
fi
echo "clang-tidy: passed, no findings in ${count} sources ($((finished - started)) s)"
