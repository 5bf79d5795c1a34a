#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. The program takes one chart file and two options of
// its own; Qt's options (-platform, -style …) are taken by the application object
// before the line is read for the program.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };

    Action action = Action::Run;
    QString chartFile; // Run: the chart to open when the window first shows, or empty
    QString error;     // Refuse: what is wrong, a sentence in Russian
};

// The exit status of a command line the program refuses.
constexpr int CommandLineRefused = 2;

// Reads the arguments, the program's own name first. --help and --version win over
// whatever else is on the line, so that they answer even when Qt's options are still
// there and before a display is needed; after "--" everything is a file name.
CommandLine parseCommandLine(const QStringList &arguments);

// The program's name, as it is started and as Qt knows it.
QString programName();

// What a refused command line prints: what is wrong, and where help is.
QString refusalText(const CommandLine &line);

// "quarnelis --help": how to start the program, in Russian.
QString commandLineHelp();
// "quarnelis --version": the program's name and version, one line.
QString versionLine();

// The arguments as main() received them, before Qt exists.
QStringList argumentsOf(int argc, char **argv);

// Prints to the console the program was started from, standard output or, for an
// error, standard error. A Windows program started without a console (from Explorer, a
// shortcut) shows the text in a message box instead, so it is never lost.
void printForUser(const QString &text, bool isError);
