#!/usr/bin/env bash
# Makes the Windows Installer package from a Windows build:
#   make-msi.sh <build folder> <package.msi> [version]
# The files are laid out as the package installs them by the build's own install rules
# (cmake --install, stripped); wixl (Debian's msitools) turns the build's .wxs (made by
# CMake from packaging/windows/quarnelis.wxs.in) into the package, and msibuild then adds
# what wixl cannot express (see the end). The names come from the build's
# package-names.sh, each of which must be given. The version is the project's unless one
# is given (the upgrade test builds a newer package).
set -euo pipefail
build=$(realpath "$1")
output=$(realpath -m "$2")
names="$build/packaging/windows/package-names.sh"
[ -f "$names" ] || { echo "make-msi: no $names; is $build a Windows build?" >&2; exit 1; }
source "$names"
for name in QUARNELIS_VERSION QUARNELIS_WXS QUARNELIS_TITLE QUARNELIS_DESCRIPTION QUARNELIS_CHART_TYPE \
    QUARNELIS_CHART_CLASS QUARNELIS_UPGRADE_CODE QUARNELIS_SETTINGS; do
    [ -n "${!name:-}" ] || { echo "make-msi: $name is empty in $names" >&2; exit 1; }
done
version=${3:-$QUARNELIS_VERSION}
here=$(dirname "$(realpath "$0")")
wxs=$QUARNELIS_WXS
[ -f "$wxs" ] || { echo "make-msi: no $wxs" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" --strip >/dev/null
cp "$here/../../resources/quarnelis.ico" "$stage/"
# wixl takes the sources relative to where it runs, and so does the list of the license
# texts: Qt's, and those of the libraries its SQL drivers link, a folder each. One list
# for all: wixl-heat names a folder by its path below the prefix it is given, so the
# folders' own names must stay in that path to tell them apart.
cd "$stage"
find licenses/qt licenses/sqlite licenses/openssl licenses/postgresql -type f | LC_ALL=C sort |
    wixl-heat -p licenses/ --directory-ref LicensesFolder --component-group LibraryLicenses \
        --var var.Licenses --win64 | sed 's/\$(var\.Win64)/yes/' >library-licenses.wxs
rm -f "$output"
wixl -a x64 -D Version="$version" -D Licenses=licenses -o "$output" "$wxs" library-licenses.wxs \
    2> >(grep -v 'builder.vala:[0-9]*: unimplemented' >&2)

# What wixl leaves out, written into its tables:
# - Its tables have no code page, and it drops every text outside ASCII: the database is
#   made Windows-1251 and the Cyrillic texts are put back where the .wxs has them.
sql() { # single quotes doubled, as SQL wants them in a string
    printf '%s' "${1//\'/\'\'}"
}
downgrade=$(sed -n 's/^<?define DowngradeMessage = "\(.*\)" ?>$/\1/p' "$wxs")
[ -n "$downgrade" ] || { echo "make-msi: $wxs has no DowngradeMessage" >&2; exit 1; }
name=$(sql "$QUARNELIS_TITLE")
description=$(sql "$QUARNELIS_DESCRIPTION")
chart_type=$(sql "$QUARNELIS_CHART_TYPE")
downgrade=$(sql "$downgrade")
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >codepage.idt
msibuild "$output" -i codepage.idt
query() { # msibuild runs one query a call
    msibuild "$output" -q "$1"
}
query "UPDATE \`Property\` SET \`Value\` = '$name' WHERE \`Property\` = 'ProductName'"
query "UPDATE \`Shortcut\` SET \`Name\` = '$name', \`Description\` = '$description' WHERE \`Shortcut\` = 'StartMenuEntry'"
query "UPDATE \`Registry\` SET \`Value\` = '$chart_type' WHERE \`Key\` = 'Software\\Classes\\$QUARNELIS_CHART_CLASS' AND \`Component_\` = 'Program'"
query "UPDATE \`LaunchCondition\` SET \`Description\` = '$downgrade' WHERE \`Condition\` = 'NOT WIX_DOWNGRADE_DETECTED'"
# - The Start-menu entry points at the program itself: wixl makes every shortcut an
#   advertised one (its target the feature), which Windows checks before each start and
#   repairs from the package when anything of the feature is missing.
query "UPDATE \`Shortcut\` SET \`Target\` = '[#quarnelis.exe]' WHERE \`Shortcut\` = 'StartMenuEntry'"
# - The settings' components: each installed only when its property is given (not empty),
#   and permanent (attribute 16 beside 64-bit, 256), so that neither an uninstall nor the
#   removal of the older package in an upgrade takes the bureau's settings away. (wixl
#   knows neither a component's Condition nor its Permanent attribute.)
# The values, each written from the property of its name in capitals.
settings=$QUARNELIS_SETTINGS
for setting in $settings; do
    # wixl makes a property-setting action deferred (2048 beside 51), which could not set
    # anything before the conditions are read: it runs at once, as such actions must.
    query "UPDATE \`CustomAction\` SET \`Type\` = 51 WHERE \`Action\` = 'Keep$setting'"
    query "UPDATE \`Component\` SET \`Condition\` = '${setting^^}', \`Attributes\` = 272 WHERE \`Component\` = 'Setting$setting'"
done
# - The settings' properties pass from the installer's interface to the part that
#   installs with elevated rights, as properties that are not listed here would not.
secure='WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED'
for setting in $settings; do
    secure+=";${setting^^}"
done
query "UPDATE \`Property\` SET \`Value\` = '$secure' WHERE \`Property\` = 'SecureCustomProperties'"
# - The downgrade check also takes the same version (VersionMin inclusive, 256, beside
#   OnlyDetect, 2): another package of this version would otherwise install beside it as
#   a second product. Attributes are part of the row's key, so the row is made anew.
upgrade_code=$QUARNELIS_UPGRADE_CODE
query "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_DOWNGRADE_DETECTED'"
query "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMin\`, \`Attributes\`, \`ActionProperty\`) VALUES ('{$upgrade_code}', '$version', 258, 'WIX_DOWNGRADE_DETECTED')"
