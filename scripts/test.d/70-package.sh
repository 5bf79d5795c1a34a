#!/usr/bin/env bash
# Builds the Debian package from the main build and checks it without installing it:
# its dependencies, the program, the desktop entry with its Russian name and icon, the
# example settings file, and that the packaged program starts with those settings.
source "$(dirname "$0")/../common.sh"
ensure_packages "$ROOT/scripts/deps/proof.txt"

fail() {
    echo "package: FAILED, $*"
    exit 1
}

dir="$BUILD_DIR/package"
rm -rf "$dir"
mkdir -p "$dir"
cmake --build "$BUILD_DIR" --target quarnelis quarnelis_icons >"$dir/build.log" 2>&1 ||
    fail "the program or its icons were not built"
(cd "$dir" && cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$dir") >"$dir/cpack.log" 2>&1 ||
    { tail -n 20 "$dir/cpack.log"; fail "cpack failed"; }
deb=$(ls "$dir"/quarnelis_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package was made"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 fonts-liberation2 fonts-dejavu-core; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed ($depends)"
done

root="$dir/root"
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/bin/quarnelis" ] || fail "no usr/bin/quarnelis"
entry="$root/usr/share/applications/quarnelis.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Name=ЗУБНАЯ ФОРМУЛА' "$entry" || fail "the desktop entry does not carry the name ЗУБНАЯ ФОРМУЛА"
grep -qx 'Exec=quarnelis' "$entry" || fail "the desktop entry does not start quarnelis"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 32 48 64 128; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon $icon.png"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
done
example="$root/usr/share/doc/quarnelis/Quarnelis.conf.example"
[ -f "$example" ] || fail "no example settings file"
[ ! -e "$root/etc" ] || fail "the package must not install anything under /etc"

# The packaged program with the example settings: it must start and keep running.
mkdir -p "$dir/config/Velkor" "$dir/runtime"
chmod 700 "$dir/runtime"
cp "$example" "$dir/config/Velkor/Quarnelis.conf"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_DIRS="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" \
    "$root/usr/bin/quarnelis" >"$dir/run.log" 2>&1 &
pid=$!
sleep 3
if ! kill -0 $pid 2>/dev/null; then
    wait $pid || true
    cat "$dir/run.log"
    fail "the packaged program did not keep running"
fi
kill $pid
wait $pid 2>/dev/null || true
echo "package: passed, $(basename "$deb") ($(stat -c %s "$deb") bytes), depends on: $depends"
