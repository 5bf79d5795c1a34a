#!/usr/bin/env bash
# Builds the Debian package from the main build and checks it without installing it:
# lintian finds no error and no warning in it; its dependencies, the program, the
# desktop entry with its Russian name and icon, the chart file's MIME type, the manual page as man shows it, the
# copyright file and the changelog of this version, the example settings file, the
# register's module (used by the packaged program), and that the packaged program
# starts with those settings.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/proof.txt" "$ROOT/scripts/deps/test.txt"

fail() {
    echo "package: FAILED, $*"
    exit 1
}

dir="$BUILD_DIR/package"
rm -rf "$dir"
mkdir -p "$dir"
cmake --build "$BUILD_DIR" --target quarnelis quarnelis_register_module quarnelis_icons quarnelis_docs >"$dir/build.log" 2>&1 ||
    fail "the program, its icons or its manual page and changelog were not built"
(cd "$dir" && cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$dir") >"$dir/cpack.log" 2>&1 ||
    { tail -n 20 "$dir/cpack.log"; fail "cpack failed"; }
deb=$(ls "$dir"/quarnelis_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package was made"

# Every tag is shown; errors and warnings fail the stage (info and pedantic ones do not).
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$dir/lintian.log" 2>&1 ||
    { cat "$dir/lintian.log"; fail "lintian found errors or warnings"; }
sed 's/^/lintian: /' "$dir/lintian.log"
echo "lintian: no error or warning, $(grep -c '^[IPX]: ' "$dir/lintian.log") info or pedantic tags"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 fonts-liberation2 fonts-dejavu-core qt6-translations-l10n \
    libqt6sql6-sqlite libqt6sql6-psql; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed ($depends)"
done

root="$dir/root"
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/bin/quarnelis" ] || fail "no usr/bin/quarnelis"
entry="$root/usr/share/applications/quarnelis.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Name=ЗУБНАЯ ФОРМУЛА' "$entry" || fail "the desktop entry does not carry the name ЗУБНАЯ ФОРМУЛА"
grep -qx 'Exec=quarnelis %f' "$entry" || fail "the desktop entry does not start quarnelis with the file"
grep -qx 'MimeType=application/x-quarnelis-chart;' "$entry" || fail "the desktop entry does not name the chart file's type"
# The chart file's type as the MIME database reads it: a name ending in .zfchart is a chart.
mime="$dir/mime"
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/quarnelis.xml" "$mime/packages/" 2>/dev/null ||
    fail "no MIME type for chart files in usr/share/mime/packages"
update-mime-database "$mime" >"$dir/mime.log" 2>&1 || { cat "$dir/mime.log"; fail "the MIME type file is not valid"; }
grep -q '^60:application/x-quarnelis-chart:\*\.zfchart$' "$mime/globs2" ||
    fail "the MIME database does not map *.zfchart to the chart type"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 32 48 64 128; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon $icon.png"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
done
doc="$root/usr/share/doc/quarnelis"
head -n1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file does not name GPL-3+"
version=$(dpkg-deb -f "$deb" Version)
logged=$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version) ||
    fail "the changelog cannot be read"
[ "$logged" = "$version" ] || fail "the changelog's newest entry is $logged, the package is $version"
manpage="$root/usr/share/man/man1/quarnelis.1.gz"
[ -f "$manpage" ] || fail "no manual page"
# Shown wide and with its blanks run together, so that wrapping and justifying do not
# split the texts looked for.
LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -E UTF-8 -l "$manpage" >"$dir/man.txt" 2>"$dir/man.log" ||
    fail "man cannot show the manual page"
shown=$(tr -s '[:space:]' ' ' <"$dir/man.txt")
[ ! -s "$dir/man.log" ] || { cat "$dir/man.log"; fail "man warns about the manual page"; }
for text in 'ЗУБНАЯ ФОРМУЛА' 'F4 Ск chip' 'Ins Оу absent after removal' /etc/xdg/Velkor/Quarnelis.conf; do
    grep -qF "$text" <<<"$shown" || fail "the shown manual page lacks \"$text\""
done
# The Russian page, shown by man in a Russian locale.
manpage_ru="$root/usr/share/man/ru/man1/quarnelis.1.gz"
[ -f "$manpage_ru" ] || fail "no Russian manual page"
LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -E UTF-8 -l "$manpage_ru" >"$dir/man-ru.txt" 2>"$dir/man-ru.log" ||
    fail "man cannot show the Russian manual page"
[ ! -s "$dir/man-ru.log" ] || { cat "$dir/man-ru.log"; fail "man warns about the Russian manual page"; }
shown=$(tr -s '[:space:]' ' ' <"$dir/man-ru.txt")
for text in 'ЗУБНАЯ ФОРМУЛА' 'F4 Ск скол' 'Ins Оу отсутствует, удалён' 'Последние карты' '~/.config/Velkor/Quarnelis.conf'; do
    grep -qF "$text" <<<"$shown" || fail "the shown Russian manual page lacks \"$text\""
done
example="$doc/Quarnelis.conf.example"
[ -f "$example" ] || fail "no example settings file"
[ ! -e "$root/etc" ] || fail "the package must not install anything under /etc"
grep -q '^GRANT quarnelis_expert TO :"expert";$' "$root/usr/share/quarnelis/quarnelis-register.sql" 2>/dev/null ||
    fail "no administrator's script of the register in usr/share/quarnelis"
# The register's database code, which the program loads from beside it when the
# register is first used: an empty register made and exported from the package's tree.
module=$(find "$root/usr/lib" -path '*/quarnelis/quarnelis-register.so' 2>/dev/null | head -n1)
[ -n "$module" ] || fail "no register module in usr/lib/<arch>/quarnelis"
if ! QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$dir/data" "$root/usr/bin/quarnelis" \
    --import "$ROOT/tests/chart/data/v1-chart.zfchart" --register "$dir/register.sqlite" >"$dir/register.log" 2>&1; then
    cat "$dir/register.log"
    fail "the packaged program did not file a chart into a register"
fi
echo "package: the packaged program loaded ${module#"$root"} and filed a chart into a register"

# The packaged program with the example settings, on a display of its own: its main
# window must appear, and Alt+X must end it with exit code 0.
mkdir -p "$dir/config/Velkor"
cp "$example" "$dir/config/Velkor/Quarnelis.conf"
source "$ROOT/tests/e2e/x11session.sh"
fail() {
    echo "package: FAILED, $*"
    [ ! -s "$E2E_TMP/program.log" ] || tail -n 30 "$E2E_TMP/program.log"
    exit 1
}
export LC_ALL=C.UTF-8 XDG_CONFIG_DIRS="$dir/config"
QUARNELIS="$root/usr/bin/quarnelis"
start_x
start_program
keys "alt+$KEY_X"
expect_exit_zero >/dev/null
echo "package: the packaged program showed its window and ended with exit code 0"
echo "package: passed, $(basename "$deb") ($(stat -c %s "$deb") bytes), depends on: $depends"
