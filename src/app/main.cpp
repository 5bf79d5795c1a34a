#include <cstdio>

#include "application.h"
#include "startup.h"

int main(int argc, char **argv)
{
    // Before Qt loads a single library.
    restrictLibrarySearch();
    if (asksForVersion(argc, argv)) {
        const QByteArray line = versionLine();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return 0;
    }
    Application app(argc, argv);
    // The one argument is a chart file to open, as a file manager passes it.
    return runProgram(app, QCoreApplication::arguments().value(1));
}
