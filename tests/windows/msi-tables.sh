#!/usr/bin/env bash
# The Windows Installer package holds what the README and the installer's tests rely on,
# read back from its tables with msitools: a change to the package's source (or to what
# make-msi.sh adds to it) that drops one of these rows fails here, before any install.
#   msi-tables.sh <package.msi> <version>
set -euo pipefail
MSI=$1
VERSION=$2
UPGRADE_CODE='{5E0C7A52-93D4-4B7F-9C1E-2A6B8D4F0A31}'
# The settings the package writes, each from the property of its name in capitals.
SETTINGS='Name1 Name2 Name3 Name4 Title RegisterServer RegisterPort RegisterDatabase RegisterCertificate RegisterFile'
failed=0

# The rows of a table, tab-separated, without the three header lines.
rows() {
    msiinfo export "$MSI" "$1" | tr -d '\r' | tail -n +4
}
# Each expected row: the table, then its columns (a row may be given by its first columns
# only, as a prefix); "-" for a column whose value is the package's own (a generated key).
check() {
    local table=$1 expected
    shift
    expected=$(printf '%s\t' "$@")
    expected=${expected%$'\t'}
    if ! rows "$table" | awk -F'\t' -v want="$expected" '
        BEGIN { n = split(want, w, "\t") }
        { ok = 1; for (i = 1; i <= n; i++) if (w[i] != "-" && w[i] != $i) ok = 0; if (ok) found = 1 }
        END { exit !found }'; then
        echo "FAIL: $table has no row $(printf '%s | ' "$@")" >&2
        failed=1
    fi
}

sequence() {
    rows InstallExecuteSequence | awk -F'\t' -v a="$1" '$1 == a { print $3 }'
}

# Per machine, 64-bit, the product as the list of programs shows it, its fixed upgrade code.
check Property ALLUSERS 1
check Property ProductName "ЗУБНАЯ ФОРМУЛА"
check Property ProductVersion "$VERSION"
check Property UpgradeCode "$UPGRADE_CODE"
check Property ProductLanguage 1049
check Property SecureCustomProperties "WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;NAME1;NAME2;NAME3;NAME4;TITLE;REGISTERSERVER;REGISTERPORT;REGISTERDATABASE;REGISTERCERTIFICATE;REGISTERFILE"
msiinfo suminfo "$MSI" | grep -qx 'Template: x64;.*' || { echo "FAIL: the package is not for x64" >&2; failed=1; }
[ "$(msiinfo export "$MSI" _ForceCodepage | tr -d '\r' | sed -n '3p')" = "$(printf '1251\t_ForceCodepage')" ] ||
    { echo "FAIL: the tables' code page is not 1251" >&2; failed=1; }

# The files, 64-bit components under Program Files\Quarnelis.
check Directory INSTALLDIR ProgramFiles64Folder Quarnelis
check Directory BinFolder INSTALLDIR bin
check Component Program - BinFolder 256 "" quarnelis.exe
check File quarnelis.exe Program quarnelis.exe
check File license.txt License license.txt
check Directory - LicensesFolder qt
check File - - LGPL-3.0-only.txt
check Directory - LicensesFolder sqlite
check File - - LICENSE.md
check Directory - LicensesFolder openssl
check File - - LICENSE.txt
check Directory - LicensesFolder postgresql
check File - - COPYRIGHT
check File settings_example.reg ExampleSettings settings-example.reg
check Shortcut StartMenuEntry ProgramMenuFolder "ЗУБНАЯ ФОРМУЛА" Program "[#quarnelis.exe]"

# The chart files open with the installed program.
check Registry - 2 'Software\Classes\.zfchart' "" Quarnelis.Chart Program
check Registry - 2 'Software\Classes\Quarnelis.Chart' "" "Карта зубной формулы" Program
check Registry - 2 'Software\Classes\Quarnelis.Chart\shell\open\command' "" '"[#quarnelis.exe]" "%1"' Program

# Each setting from its property, written only when given (the component's condition),
# and never removed by the package (permanent, 16, beside 64-bit, 256).
for setting in $SETTINGS; do
    property=${setting^^}
    check Registry - 2 'Software\Velkor\Quarnelis' "$setting" "[$property]" "Setting$setting"
    check Component "Setting$setting" - TARGETDIR 272 "$property"
done

# Never a password among them: the key can be read by every user of the PC.
if rows Registry | awk -F'\t' '$3 == "Software\\Velkor\\Quarnelis" && tolower($4 $5) ~ /password/' | grep -q .; then
    echo "FAIL: the package writes a password into the settings" >&2
    failed=1
fi

# A setting in the key stands for a property not given (an upgrade, a repair), found
# and set before CostFinalize reads the components' conditions.
for setting in $SETTINGS; do
    property=${setting^^}
    check AppSearch "KEPT$property" "Kept$setting"
    check RegLocator "Kept$setting" 2 'Software\Velkor\Quarnelis' "$setting" 18
    check CustomAction "Keep$setting" 51 "$property" "[KEPT$property]"
    check InstallExecuteSequence "Keep$setting" "KEPT$property AND NOT $property"
    [ "$(sequence AppSearch)" -lt "$(sequence "Keep$setting")" ] &&
        [ "$(sequence "Keep$setting")" -lt "$(sequence CostFinalize)" ] ||
        { echo "FAIL: Keep$setting is not between AppSearch and CostFinalize" >&2; failed=1; }
done

# A major upgrade: an older version is found and removed before this one is installed;
# the same or a newer one stops the install with the message.
check Upgrade "$UPGRADE_CODE" "" "$VERSION" "" 1 "" WIX_UPGRADE_DETECTED
check Upgrade "$UPGRADE_CODE" "$VERSION" "" "" 258 "" WIX_DOWNGRADE_DETECTED
check LaunchCondition "NOT WIX_DOWNGRADE_DETECTED" \
    "Уже установлена та же или более новая версия программы ЗУБНАЯ ФОРМУЛА. Чтобы установить эту, сначала удалите установленную."
[ "$(sequence InstallValidate)" -lt "$(sequence RemoveExistingProducts)" ] &&
    [ "$(sequence RemoveExistingProducts)" -lt "$(sequence InstallInitialize)" ] &&
    [ "$(sequence FindRelatedProducts)" -lt "$(sequence LaunchConditions)" ] ||
    { echo "FAIL: the older version is not found before the launch conditions and removed before the install" >&2; failed=1; }

[ "$failed" = 0 ] && echo "ok - the package's tables: $(basename "$MSI")"
exit "$failed"
