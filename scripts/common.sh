# Shared by the run and test commands: installs what is missing, then configures and builds.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
export DEBIAN_FRONTEND=noninteractive

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs every package named in the given lists (one a line, '#' starts a comment)
# that is not installed yet. Safe to run again: nothing happens when all are there.
ensure_packages() {
    local missing=() pkg list
    for list in "$@"; do
        while read -r pkg; do
            pkg=${pkg%%#*}
            pkg=$(echo "$pkg" | xargs)
            [ -n "$pkg" ] || continue
            dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
        done < "$list"
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    as_root apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# The Debian archive this machine's apt uses (its URI, ending in /debian), from the
# deb822 sources or the one-line list; the scripts name no archive of their own. Fails
# with a plain message when apt has none.
debian_archive_uri() {
    local uri
    uri=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
    [ -n "$uri" ] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\?\(http[^ ]*\/debian\)\/* .*/\2/p' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1)
    if [ -z "$uri" ]; then
        echo "No Debian archive in this machine's apt sources (/etc/apt/sources.list," \
            "/etc/apt/sources.list.d): add the archive the machine installs from, then run this again." >&2
        return 1
    fi
    echo "$uri"
}

# Generates a locale of the C library when this machine lacks it (Debian's `locales`
# package must be installed). Safe to run again.
ensure_locale() {
    local name=$1 normalised
    normalised=$(echo "$name" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
    locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$normalised" && return 0
    echo "Generating the locale $name"
    as_root sh -c "grep -qx '$name UTF-8' /etc/locale.gen 2>/dev/null || echo '$name UTF-8' >> /etc/locale.gen"
    as_root locale-gen >/dev/null
}

# Warnings stop the build in CI (CI=true) and only warn elsewhere: ON or OFF.
warnings_as_errors() {
    if [ "${CI:-}" = "true" ]; then echo ON; else echo OFF; fi
}

configure_and_build() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUARNELIS_WERROR="$(warnings_as_errors)" "$@"
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# The build with AddressSanitizer and UndefinedBehaviorSanitizer, and assertions on (a
# Debug build, so that Q_ASSERT and the bounds checks of Qt's headers run), into the
# given folder; its output goes to the log. Then the options its runs take: any report
# fails the run, and only the leaks of system libraries in scripts/lsan.supp are let be.
sanitizer_build() {
    local dir=$1 log=$2
    local flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
    mkdir -p "$dir"
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARNELIS_BUILD_TESTS=ON \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$log" 2>&1 &&
        cmake --build "$dir" --parallel "$(nproc)" >>"$log" 2>&1
}

sanitizer_environment() {
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
}
