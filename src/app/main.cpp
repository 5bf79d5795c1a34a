#include "application.h"
#include "commandline.h"
#include "registercommands.h"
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
    // The register's options run without a window, so without a display; Qt's options
    // for a window have no place beside them, and are refused as unknown.
    if (early.withoutWindow) {
        if (early.action != CommandLine::Action::Import && early.action != CommandLine::Action::Export
            && early.action != CommandLine::Action::Compare) {
            printForUser(refusalText(early), true);
            return CommandLineRefused;
        }
        QCoreApplication app(argc, argv);
        // The name the data folder, and so the default register, is found by, as with a window.
        QCoreApplication::setApplicationName(programName());
        return runRegisterCommand(early);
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
