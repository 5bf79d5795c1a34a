#include "application.h"
#include "commandline.h"
#include "startup.h"

int main(int argc, char **argv)
{
    // Before Qt loads a single library.
    restrictLibrarySearch();
    // --help and --version answer before anything needs a display.
    const CommandLine early = parseCommandLine(argumentsOf(argc, argv));
    if (early.action == CommandLine::Action::ShowHelp || early.action == CommandLine::Action::ShowVersion) {
        printForUser(early.action == CommandLine::Action::ShowHelp ? commandLineHelp() : versionLine(), false);
        return 0;
    }
    Application app(argc, argv);
    // Qt has taken its own options by now; what is left is the program's.
    const CommandLine line = parseCommandLine(QCoreApplication::arguments());
    if (line.action != CommandLine::Action::Run) {
        printForUser(refusalText(line), true);
        return CommandLineRefused;
    }
    return runProgram(app, line.chartFile);
}
