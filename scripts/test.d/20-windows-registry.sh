#!/usr/bin/env bash
# The registry reader built for Windows with MinGW-w64 and tested under Wine against a
# real Wine registry, in a prefix of its own under the build directory.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/windows.txt"

dir="$BUILD_DIR/windows-registry"
cmake -S "$ROOT/tests/windows" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.toolchain.cmake" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

if ctest --test-dir "$dir" --output-on-failure --no-tests=error --timeout 180 </dev/null; then
    echo "windows registry tests: passed (under $(wine --version 2>/dev/null))"
else
    echo "windows registry tests: FAILED"
    exit 1
fi
