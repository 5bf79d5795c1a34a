// Installs a package silently with a property string exactly as given, as msiexec passes
// it on: msiinstall.exe <package.msi> <properties>. Wine's msiexec drops every double
// quote from its command line, so a value with one cannot reach a package through it.
#include <windows.h>

#include <msi.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return 87; // ERROR_INVALID_PARAMETER
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    return static_cast<int>(MsiInstallProductW(argv[1], argv[2]));
}
