#include "application.h"
#include "startup.h"

int main(int argc, char **argv)
{
    // Before Qt loads a single library.
    restrictLibrarySearch();
    Application app(argc, argv);
    return runProgram(app);
}
