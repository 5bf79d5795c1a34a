#include "startup.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool restrictLibrarySearch()
{
#ifdef Q_OS_WIN
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != 0;
#else
    return true;
#endif
}
