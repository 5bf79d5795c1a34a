#!/bin/sh
# The program binds, when Windows loads it, only to Windows' KnownDLLs (always taken from
# the system folder, never from the program's) and to API sets. Any other library must be
# delay-loaded (cmake/QuarnelisDelayLoad.cmake), or a copy of it planted beside the
# program would be loaded in its place before main() can prevent it.
exe=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
[ -f "$exe" ] || { echo "FAIL: no program at $exe"; exit 1; }
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r' | sort -u)
[ -n "$imports" ] || { echo "FAIL: $exe lists no imports at all"; exit 1; }
# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs of Windows 10 and 11,
# and ntdll, which every process has before it.
known=" advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll gdiplus.dll
 imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ntdll.dll ole32.dll
 oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
 user32.dll wldap32.dll ws2_32.dll "
status=0
for dll in $imports; do
    case "$dll" in
        api-ms-win-*|ext-ms-win-*) echo "ok - $dll (API set)" ;;
        *)
            if printf '%s' "$known" | tr '\n' ' ' | grep -q " $dll "; then
                echo "ok - $dll (KnownDLL)"
            else
                echo "FAIL: $dll is bound at load time and is not a KnownDLL"
                status=1
            fi ;;
    esac
done
exit $status
