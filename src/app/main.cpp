#include "application.h"
#include "startup.h"

int main(int argc, char **argv)
{
    // Before Qt loads a single library.
    restrictLibrarySearch();
    Application app(argc, argv);
    // The one argument is a chart file to open, as a file manager passes it.
    return runProgram(app, QCoreApplication::arguments().value(1));
}
