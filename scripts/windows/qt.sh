# Qt for 64-bit Windows, built once per machine from Debian's own qt6-base source with
# MinGW-w64, static, into a cache folder outside the tree. Sourced after common.sh.
#
# The cache folder's name carries the source version and a hash of what shapes the
# build (the options below, the toolchain file, the recipe number), so a changed option
# builds a new Qt beside the old one and an unchanged one is reused as it is. Raise the
# recipe number when ensure_windows_qt changes how it builds. A folder without its
# .complete mark is an interrupted build and is built again. The SQL drivers' libraries
# (SQLite, OpenSSL, libpq) are built first, each into a folder of its own
# (sql-libraries.sh); their folders are part of the hash.
windows_qt_recipe=2

WINDOWS_QT_CACHE=${WINDOWS_QT_CACHE:-/var/cache/quarnelis-windows-qt}
WINDOWS_TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.toolchain.cmake"
source "$ROOT/scripts/windows/sql-libraries.sh"

# The host tools (moc, rcc, uic) come from Debian's qt6-base-dev-tools, whose version
# the source must match exactly.
windows_qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_printsupport=ON
    # No OpenGL at all: the widgets paint with the raster engine. INPUT_opengl=no turns
    # the dynamic OpenGL loader off too, which the Windows platform plugin needs when
    # OpenGL is off.
    -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF
    # Debian's source lacks Wacom's wintab.h (not free), which tablet events need.
    -DFEATURE_tabletevent=OFF
    # The pictures are BMP, PNG and ICO only.
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    # Every third-party library from Qt's own copy in the source: nothing of the
    # Windows system's is there to link.
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF
    -DFEATURE_system_textmarkdownreader=OFF
)

# Qt SQL with two drivers, SQLite's and PostgreSQL's, each against the library built for
# it (sql-libraries.sh), not Qt's own copy of SQLite; every other driver off, so that
# nothing MinGW-w64 happens to have (its ODBC) is picked up.
windows_qt_sql_options() {
    local sqlite libpq
    sqlite=$(windows_sql_prefix sqlite)
    libpq=$(windows_sql_prefix libpq)
    printf '%s\n' -DFEATURE_sql=ON \
        -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
        -DSQLite3_INCLUDE_DIR="$sqlite/include" -DSQLite3_LIBRARY="$sqlite/lib/libsqlite3.a" \
        -DFEATURE_sql_psql=ON \
        -DPostgreSQL_INCLUDE_DIR="$libpq/include" -DPostgreSQL_LIBRARY="$libpq/lib/libpq.a" \
        -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_oci=OFF \
        -DFEATURE_sql_db2=OFF -DFEATURE_sql_ibase=OFF
}

# Every option Qt is configured with, one a line.
windows_qt_all_options() {
    printf '%s\n' "${windows_qt_options[@]}"
    windows_qt_sql_options
}

windows_qt_source_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev-tools
}

# Prints the prefix the Windows Qt is (or will be) installed in.
windows_qt_prefix() {
    local version hash
    version=$(windows_qt_source_version)
    hash=$({ echo "$version"; windows_qt_all_options
             echo "$windows_qt_recipe"; cat "$WINDOWS_TOOLCHAIN"; } | sha256sum | cut -c1-12)
    echo "$WINDOWS_QT_CACHE/qt-${version%%+*}-mingw64-static-$hash"
}

# apt-get source needs deb-src entries: for bookworm main and, where this machine
# installs from the security archive, bookworm-security (whose sources are the fixed
# ones). Adds those this machine lacks, beside its deb entries (same archives and key).
ensure_debian_source_entry() {
    local list=/etc/apt/sources.list.d/quarnelis-debian-src.sources uri key have stanzas=
    key=/usr/share/keyrings/debian-archive-keyring.gpg
    have=$(apt-get indextargets --format '$(CREATED_BY) $(RELEASE)' 2>/dev/null | sort -u)
    if [ -f "$list" ]; then
        # Ours, from an earlier run: written anew with what the machine has now.
        have=$(echo "$have" | grep -v '^Sources ' || true)
    fi
    if ! echo "$have" | grep -qx 'Sources bookworm'; then
        uri=$(debian_archive_uri)
        stanzas+=$(printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' "$uri" "$key")
    fi
    if echo "$have" | grep -qx 'Packages bookworm-security' && ! echo "$have" | grep -qx 'Sources bookworm-security'; then
        uri=$(apt-get indextargets --format '$(RELEASE) $(SITE)' 'Created-By: Packages' |
            sed -n 's/^bookworm-security //p' | head -n1)
        stanzas+=$(printf '\n\nTypes: deb-src\nURIs: %s\nSuites: bookworm-security\nComponents: main\nSigned-By: %s\n' "$uri" "$key")
    fi
    stanzas=$(echo "$stanzas" | sed '/./,$!d')
    if [ -z "$stanzas" ]; then return 0; fi
    if [ -f "$list" ] && [ "$(cat "$list")" = "$stanzas" ]; then return 0; fi
    echo "Adding source entries in $list"
    echo "$stanzas" | as_root tee "$list" >/dev/null
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
}

windows_qt_copy_licenses() {
    local src=$1 dest=$2 version=$3 dir lib
    as_root mkdir -p "$dest/3rdparty"
    as_root cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-3.0-only.txt" "$dest/"
    # The notice names the exact source the program's Qt was built from.
    echo "$version" | as_root tee "$dest/debian-source-version" >/dev/null
    for dir in "$src"/src/3rdparty/*/; do
        lib=$(basename "$dir")
        [ -f "$dir/qt_attribution.json" ] || continue
        as_root mkdir -p "$dest/3rdparty/$lib"
        find "$dir" -maxdepth 1 -type f \( -iname 'licen[cs]e*' -o -iname 'copying*' \
            -o -iname '*-license.txt' -o -name qt_attribution.json \) -exec cp {} "$dest/3rdparty/$lib/" \;
    done
}

# Builds Qt for Windows into $(windows_qt_prefix) unless it is there already.
ensure_windows_qt() {
    local prefix work src version started options
    ensure_debian_source_entry
    as_root mkdir -p "$WINDOWS_QT_CACHE"
    ensure_windows_sql_libraries || return 1
    prefix=$(windows_qt_prefix)
    if [ -f "$prefix/.complete" ]; then
        echo "Qt for Windows: $prefix (cached)"
        return 0
    fi
    version=$(windows_qt_source_version)
    mapfile -t options < <(windows_qt_all_options)
    started=$(date +%s)
    echo "Qt for Windows: building $version into $prefix (once; about 35 minutes on 2 cores)"
    as_root rm -rf --one-file-system "$prefix"
    work=$(mktemp -d /var/tmp/quarnelis-windows-qt.XXXXXX)
    # apt verifies what it fetches against the archive's signed index.
    (cd "$work" && apt-get source --download-only "qt6-base=$version" >/dev/null 2>&1) ||
        { echo "Qt for Windows: could not fetch the qt6-base $version source" >&2; rm -rf "$work"; return 1; }
    tar -xf "$work"/qt6-base_*.orig.tar.xz -C "$work"
    src=$(echo "$work"/qtbase-everywhere-src-*)
    # Qt keeps using the toolchain file it was configured with: a copy that lives with it.
    as_root mkdir -p "$prefix"
    as_root cp "$WINDOWS_TOOLCHAIN" "$prefix/mingw-w64-x86_64.toolchain.cmake"
    if ! { cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" \
               -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.toolchain.cmake" \
               "${options[@]}" >"$work/configure.log" 2>&1 &&
           cmake --build "$work/build" --parallel "$(windows_build_jobs)" >"$work/build.log" 2>&1 &&
           as_root cmake --install "$work/build" >"$work/install.log" 2>&1; }; then
        tail -n 40 "$work"/*.log
        echo "Qt for Windows: the build failed; its logs are in $work" >&2
        return 1
    fi
    # Linked in statically, Qt travels inside the program: its license texts and those
    # of the libraries it bundles go with it (the installer ships them).
    windows_qt_copy_licenses "$src" "$prefix/share/licenses/qtbase" "$version"
    # So do those of the libraries its SQL drivers link, and a program finds those
    # libraries through the find modules written here, with all they need to link.
    windows_sql_copy_licenses_to "$prefix/share/licenses"
    windows_sql_write_find_modules "$prefix/lib/cmake/Qt6"
    as_root touch "$prefix/.complete"
    rm -rf "$work"
    echo "Qt for Windows: built in $(( ($(date +%s) - started) / 60 )) min, $(du -sh "$prefix" | cut -f1)"
}
