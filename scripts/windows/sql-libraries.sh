# The libraries Qt's SQL drivers for Windows link: SQLite, OpenSSL and PostgreSQL's
# client library libpq, each built once per machine from Debian's own source with
# MinGW-w64, static, into a cache folder of its own beside Qt's. Sourced by qt.sh.
#
# Each folder's name carries the Debian source version and a hash of its recipe (the
# number below, the toolchain file, the options, and the folders of the libraries it
# is built against), so a new Debian version or a changed recipe builds a new folder and
# an unchanged one is reused. A folder without its .complete mark is built again.
# The newest source version apt offers is taken (bookworm-security before bookworm);
# when that one cannot be fetched, the next older one is, and the log says so.
windows_sql_recipe=1

# What Windows libraries a program linking them statically needs besides: OpenSSL's
# sockets, certificate store and GDI (its random seed) calls; libpq's sockets, its
# SSPI authentication and its look-up of the user's profile folder.
windows_openssl_system_libraries=(ws2_32 gdi32 crypt32 user32 advapi32)
windows_libpq_system_libraries=(ws2_32 secur32 crypt32 shell32 advapi32)

# SQLite as the program uses it: safe for threads, no loadable extensions (nothing is
# loaded into a static program), deleted content overwritten, and the column metadata
# Qt's driver asks for.
windows_sqlite_defines=(
    -DSQLITE_THREADSAFE=1
    -DSQLITE_OMIT_LOAD_EXTENSION
    -DSQLITE_SECURE_DELETE
    -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_UNLOCK_NOTIFY
    -DSQLITE_DQS=0
)

# The source versions of a Debian source package that apt knows, newest first (one a
# line; nothing when there is no deb-src entry yet).
windows_source_versions() {
    local package=$1 versions=() v i j t
    mapfile -t versions < <(apt-cache showsrc "$package" 2>/dev/null |
        awk -v p="$package" '/^Package: /{ours = ($2 == p)} ours && /^Version: /{print $2}' | sort -u)
    # Debian's order of versions, not sort's: a plain insertion sort by dpkg.
    for ((i = 1; i < ${#versions[@]}; i++)); do
        for ((j = i; j > 0; j--)); do
            dpkg --compare-versions "${versions[j]}" gt "${versions[j-1]}" || break
            t=${versions[j]}; versions[j]=${versions[j-1]}; versions[j-1]=$t
        done
    done
    [ ${#versions[@]} -eq 0 ] || printf '%s\n' "${versions[@]}"
}

# The cache folder of one library built from one source version:
#   windows_sql_folder NAME VERSION [what else shapes it ...]
windows_sql_folder() {
    local name=$1 version=$2 hash
    shift 2
    hash=$({ echo "$name $version"; printf '%s\n' "$@"; echo "$windows_sql_recipe"
             cat "$WINDOWS_TOOLCHAIN"; } | sha256sum | cut -c1-12)
    echo "$WINDOWS_QT_CACHE/$name-$version-mingw64-static-$hash"
}

# What shapes each library's build besides its source version.
windows_sqlite_shape() { printf '%s\n' "${windows_sqlite_defines[@]}"; }
windows_openssl_shape() { printf '%s\n' "${windows_openssl_system_libraries[@]}"; }
windows_libpq_shape() {
    printf '%s\n' "${windows_libpq_system_libraries[@]}"
    windows_sql_prefix openssl
}

# The Debian source package each library comes from.
windows_sql_source_package() {
    case $1 in
        sqlite) echo sqlite3 ;;
        openssl) echo openssl ;;
        libpq) echo postgresql-15 ;;
    esac
}

# The folder a library is (or will be) in: the newest source version already built,
# else the newest one apt knows (which ensure_windows_sql_library builds).
windows_sql_prefix() {
    local name=$1 package version folder first=
    package=$(windows_sql_source_package "$name")
    while read -r version; do
        folder=$(windows_sql_folder "$name" "$version" "$(windows_"${name}"_shape)")
        [ -n "$first" ] || first=$folder
        if [ -f "$folder/.complete" ]; then echo "$folder"; return 0; fi
    done < <(windows_source_versions "$package")
    # Without a deb-src entry apt knows no version: a folder that does not exist.
    echo "${first:-$WINDOWS_QT_CACHE/$name-unknown}"
}

# Fetches and unpacks a Debian source package (its patches applied) into a folder:
#   windows_fetch_source PACKAGE VERSION FOLDER
# Prints the folder the source is in. apt checks what it fetches against the archive's
# signed index.
windows_fetch_source() {
    local package=$1 version=$2 folder=$3
    mkdir -p "$folder"
    (cd "$folder" && apt-get source --download-only "$package=$version" >fetch.log 2>&1) || return 1
    (cd "$folder" && dpkg-source -x ./*.dsc source >unpack.log 2>&1) || return 1
    echo "$folder/source"
}

# The license texts that go with a library linked into the program, and the exact
# Debian source it came from.
windows_sql_copy_licenses() {
    local src=$1 dest=$2 version=$3
    shift 3
    mkdir -p "$dest"
    cp "$@" "$dest/"
    cp "$src/debian/copyright" "$dest/debian-copyright"
    echo "$version" >"$dest/debian-source-version"
}

# How many jobs the builds of Qt and its libraries run at once (WINDOWS_BUILD_JOBS, or
# one a CPU).
windows_build_jobs() { echo "${WINDOWS_BUILD_JOBS:-$(nproc)}"; }

# SQLite: the amalgamation (one C file) made from the source tree by its own makefile
# (which needs tclsh), then compiled for Windows into libsqlite3.a.
windows_build_sqlite() {
    local src=$1 prefix=$2 work=$3 version=$4
    mkdir -p "$work/build"
    (cd "$work/build" && "$src/configure" >"$work/configure.log" 2>&1 &&
        make sqlite3.c >"$work/build.log" 2>&1) || return 1
    x86_64-w64-mingw32-gcc-posix -O2 "${windows_sqlite_defines[@]}" \
        -c "$work/build/sqlite3.c" -o "$work/build/sqlite3.o" >>"$work/build.log" 2>&1 || return 1
    mkdir -p "$prefix/include" "$prefix/lib"
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$work/build/sqlite3.o"
    cp "$work/build/sqlite3.h" "$work/build/sqlite3ext.h" "$prefix/include/"
    windows_sql_copy_licenses "$src" "$prefix/share/licenses/sqlite" "$version" "$src/LICENSE.md"
}

# OpenSSL: static libraries only (no DLLs, no programs, no tests), for the mingw64 target.
windows_build_openssl() {
    local src=$1 prefix=$2 work=$3 version=$4
    mkdir -p "$work/build"
    (cd "$work/build" &&
        CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
            RC=x86_64-w64-mingw32-windres \
            perl "$src/Configure" mingw64 no-shared no-module no-tests --prefix="$prefix" \
            --libdir=lib --openssldir="$prefix/ssl" >"$work/configure.log" 2>&1 &&
        make -j"$(windows_build_jobs)" build_libs >"$work/build.log" 2>&1 &&
        make install_dev >"$work/install.log" 2>&1) || return 1
    rm -rf "$prefix/lib/pkgconfig" "$prefix/lib/cmake"
    windows_sql_copy_licenses "$src" "$prefix/share/licenses/openssl" "$version" "$src/LICENSE.txt"
}

# libpq: PostgreSQL's configure for the Windows host, then only the client library and
# what it is made of (src/common, src/port). PostgreSQL's makefiles make a DLL on
# Windows, whose libpq.a is the DLL's import library: the static library is made here
# from libpq's own objects, without its version resource (the program has its own).
windows_build_libpq() {
    local src=$1 prefix=$2 work=$3 version=$4 ssl objects
    ssl=$(windows_sql_prefix openssl)
    mkdir -p "$work/build"
    (cd "$work/build" &&
        "$src/configure" --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
            --prefix="$prefix" --without-readline --without-icu --without-zlib \
            --without-gssapi --without-ldap --with-ssl=openssl \
            CPPFLAGS="-I$ssl/include" LDFLAGS="-L$ssl/lib" \
            LIBS="$(printf -- '-l%s ' "${windows_openssl_system_libraries[@]}")" \
            >"$work/configure.log" 2>&1 &&
        make -C src/interfaces/libpq -j"$(windows_build_jobs)" >"$work/build.log" 2>&1) || return 1
    # The list of libpq's objects from its own makefile.
    printf 'print-objects:\n\t@echo $(OBJS)\n' >"$work/objects.mk"
    objects=$(make -s -C "$work/build/src/interfaces/libpq" -f Makefile -f "$work/objects.mk" print-objects) ||
        return 1
    objects=$(printf '%s\n' $objects | grep -vx 'win32ver.o')
    mkdir -p "$prefix/include" "$prefix/lib"
    (cd "$work/build/src/interfaces/libpq" && x86_64-w64-mingw32-ar rcs "$prefix/lib/libpq.a" $objects) ||
        return 1
    # On Windows libpq brings its own few pthread functions (pthread-win32.c), over its
    # own types; in a DLL they stay inside it, but linked statically they would stand in
    # for MinGW's winpthreads, which the C++ library and Qt call with other types. They
    # get names of their own, in libpq's definitions and its calls alike.
    printf '%s pq_%s\n' pthread_self{,} pthread_getspecific{,} pthread_setspecific{,} \
        pthread_mutex_init{,} pthread_mutex_lock{,} pthread_mutex_unlock{,} >"$work/pthread-names"
    x86_64-w64-mingw32-objcopy --redefine-syms="$work/pthread-names" "$prefix/lib/libpq.a" || return 1
    if x86_64-w64-mingw32-nm "$prefix/lib/libpq.a" | grep -q ' [TU] pthread_'; then
        echo "libpq still names pthread functions of its own" >&2
        return 1
    fi
    cp "$work/build/src/common/libpgcommon_shlib.a" "$prefix/lib/libpgcommon.a"
    cp "$work/build/src/port/libpgport_shlib.a" "$prefix/lib/libpgport.a"
    cp "$src/src/interfaces/libpq/libpq-fe.h" "$src/src/interfaces/libpq/libpq-events.h" \
        "$src/src/include/postgres_ext.h" "$work/build/src/include/pg_config_ext.h" \
        "$work/build/src/include/pg_config.h" "$prefix/include/"
    windows_sql_copy_licenses "$src" "$prefix/share/licenses/postgresql" "$version" "$src/COPYRIGHT"
}

# Builds one library into its cache folder unless it is there already: the newest
# source version apt offers, or, when that cannot be fetched, the next one.
ensure_windows_sql_library() {
    local name=$1 package version versions folder work src started
    package=$(windows_sql_source_package "$name")
    mapfile -t versions < <(windows_source_versions "$package")
    if [ ${#versions[@]} -eq 0 ]; then
        echo "$name for Windows: apt knows no source of $package (no deb-src entry?)" >&2
        return 1
    fi
    for version in "${versions[@]}"; do
        folder=$(windows_sql_folder "$name" "$version" "$(windows_"${name}"_shape)")
        if [ -f "$folder/.complete" ]; then
            echo "$name for Windows: $folder (cached)"
            return 0
        fi
        # A source that could not be fetched is tried again after a day, not on every
        # build (apt fetches what files of it there are before it fails).
        unfetchable="$WINDOWS_QT_CACHE/unfetchable/$package=$version"
        if [ -n "$(find "$unfetchable" -mmin -1440 2>/dev/null)" ]; then
            echo "$name for Windows: the $package $version source could not be fetched" \
                "$(date -r "$unfetchable" '+%F %R'); falling back to the next version the archive offers"
            continue
        fi
        work=$(mktemp -d /var/tmp/quarnelis-windows-$name.XXXXXX)
        if ! src=$(windows_fetch_source "$package" "$version" "$work/source"); then
            echo "$name for Windows: the $package $version source cannot be fetched" \
                "($(grep -m1 '^E:' "$work/source/fetch.log" || echo 'see apt'));" \
                "falling back to the next version the archive offers"
            as_root mkdir -p "$(dirname "$unfetchable")"
            as_root touch "$unfetchable"
            rm -rf "$work"
            continue
        fi
        started=$(date +%s)
        echo "$name for Windows: building $package $version into $folder"
        as_root rm -rf --one-file-system "$folder"
        # The cache is the machine's; the build runs as whoever started it.
        as_root mkdir -p "$folder"
        as_root chown "$(id -u)" "$folder"
        if ! windows_build_"$name" "$src" "$folder" "$work" "$version"; then
            tail -n 40 "$work"/*.log
            echo "$name for Windows: the build failed; its logs are in $work" >&2
            return 1
        fi
        touch "$folder/.complete"
        rm -rf "$work"
        echo "$name for Windows: built in $(( $(date +%s) - started )) s, $(du -sh "$folder" | cut -f1)"
        return 0
    done
    echo "$name for Windows: no source of $package could be fetched" >&2
    return 1
}

ensure_windows_sql_libraries() {
    ensure_windows_sql_library sqlite &&
        ensure_windows_sql_library openssl &&
        ensure_windows_sql_library libpq
}

# The CMake find modules the Qt prefix carries for its SQL drivers: a program that
# finds Qt's static QSQLITE and QPSQL plugins finds exactly the libraries they were
# built against, with everything a static link of them needs.
windows_sql_write_find_modules() {
    local dir=$1 sqlite openssl libpq
    sqlite=$(windows_sql_prefix sqlite)
    openssl=$(windows_sql_prefix openssl)
    libpq=$(windows_sql_prefix libpq)
    as_root tee "$dir/FindSQLite3.cmake" >/dev/null <<EOF
# SQLite built for this Qt from Debian's source (scripts/windows/sql-libraries.sh).
set(SQLite3_INCLUDE_DIR "$sqlite/include" CACHE PATH "SQLite's headers")
set(SQLite3_LIBRARY "$sqlite/lib/libsqlite3.a" CACHE FILEPATH "SQLite, static")
set(SQLite3_INCLUDE_DIRS "\${SQLite3_INCLUDE_DIR}")
set(SQLite3_LIBRARIES "\${SQLite3_LIBRARY}")
file(STRINGS "\${SQLite3_INCLUDE_DIR}/sqlite3.h" _sqlite3_version REGEX "^#define SQLITE_VERSION +\\"")
string(REGEX REPLACE ".*\\"(.*)\\".*" "\\\\1" SQLite3_VERSION "\${_sqlite3_version}")
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(SQLite3 REQUIRED_VARS SQLite3_LIBRARY SQLite3_INCLUDE_DIR
    VERSION_VAR SQLite3_VERSION)
if(SQLite3_FOUND AND NOT TARGET SQLite::SQLite3)
    add_library(SQLite::SQLite3 STATIC IMPORTED)
    set_target_properties(SQLite::SQLite3 PROPERTIES
        IMPORTED_LOCATION "\${SQLite3_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "\${SQLite3_INCLUDE_DIR}")
endif()
EOF
    as_root tee "$dir/FindPostgreSQL.cmake" >/dev/null <<EOF
# libpq built for this Qt from Debian's source (scripts/windows/sql-libraries.sh),
# static: it needs PostgreSQL's common and port libraries, OpenSSL's and Windows' own.
set(PostgreSQL_INCLUDE_DIR "$libpq/include" CACHE PATH "libpq's headers")
set(PostgreSQL_LIBRARY "$libpq/lib/libpq.a" CACHE FILEPATH "libpq, static")
set(PostgreSQL_INCLUDE_DIRS "\${PostgreSQL_INCLUDE_DIR}")
set(PostgreSQL_LIBRARIES "\${PostgreSQL_LIBRARY}")
file(STRINGS "\${PostgreSQL_INCLUDE_DIR}/pg_config.h" _pq_version REGEX "^#define PG_VERSION \\"")
string(REGEX REPLACE ".*\\"(.*)\\".*" "\\\\1" PostgreSQL_VERSION_STRING "\${_pq_version}")
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(PostgreSQL REQUIRED_VARS PostgreSQL_LIBRARY PostgreSQL_INCLUDE_DIR
    VERSION_VAR PostgreSQL_VERSION_STRING)
if(PostgreSQL_FOUND AND NOT TARGET PostgreSQL::PostgreSQL)
    add_library(PostgreSQL::PostgreSQL STATIC IMPORTED)
    set_target_properties(PostgreSQL::PostgreSQL PROPERTIES
        IMPORTED_LOCATION "\${PostgreSQL_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "\${PostgreSQL_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES "$libpq/lib/libpgcommon.a;$libpq/lib/libpgport.a;$openssl/lib/libssl.a;$openssl/lib/libcrypto.a;$(IFS=';'; echo "${windows_libpq_system_libraries[*]};${windows_openssl_system_libraries[*]}")")
endif()
EOF
}

# The license texts of the three libraries, beside Qt's in its prefix.
windows_sql_copy_licenses_to() {
    local dest=$1 name
    for name in sqlite openssl libpq; do
        as_root cp -r "$(windows_sql_prefix "$name")/share/licenses/." "$dest/"
    done
}
