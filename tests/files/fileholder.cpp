// Holds a file open the way a PDF viewer does: opened for reading and shared for reading
// only, so that while it is held nobody may rename, replace or delete it; with
// --share-delete it is shared for deletion too, as some viewers and virus scanners share it.
//
//   file-holder.exe FILE [--share-delete] [--linger MILLISECONDS]
//
// Writes "held" once it holds the file. A line on its input, or the input closing, tells it
// to let go: it then waits the time --linger asks (a viewer that takes a moment to close),
// closes the file and writes "let go". Exit code 0, or 1 when the file could not be opened.
// No Qt and no runtime library beyond the system's: one small console program.
#include <windows.h>

#include <cwchar>

namespace {

void say(const char *line)
{
    DWORD written = 0;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    WriteFile(out, line, DWORD(lstrlenA(line)), &written, nullptr);
    WriteFile(out, "\n", 1, &written, nullptr);
    FlushFileBuffers(out);
}

// Returns at a line or at the end of the input, whichever comes first.
void waitForWord()
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char byte = 0;
    DWORD got = 0;
    while (ReadFile(in, &byte, 1, &got, nullptr) && got == 1 && byte != '\n') {
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 1;
    DWORD share = FILE_SHARE_READ;
    DWORD linger = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--share-delete") == 0)
            share |= FILE_SHARE_DELETE;
        else if (std::wcscmp(argv[i], L"--linger") == 0 && i + 1 < argc)
            linger = DWORD(std::wcstoul(argv[++i], nullptr, 10));
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        say("cannot open");
        return 1;
    }
    say("held");
    waitForWord();
    if (linger > 0)
        Sleep(linger);
    CloseHandle(file);
    say("let go");
    return 0;
}
