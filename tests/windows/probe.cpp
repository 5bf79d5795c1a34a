// A program that loads the library named on its command line the plain way, with the search
// order Windows has by default: its own folder first. Exit code 0 when it was loaded.
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    return argc > 1 && LoadLibraryW(argv[1]) ? 0 : 1;
}
