#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "chartregister.h"
#include "comparison.h"

// What the command line asks for. The program takes one chart file and two options of
// its own, or the options that file charts into the register, write them out of it and
// search it for a chart's candidates, without a window; Qt's options (-platform, -style …) are taken by the application
// object before the line is read for the program, and belong to the window only.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse, Import, Export, Compare };

    Action action = Action::Run;
    QString chartFile; // Run: the chart to open when the window first shows, or empty
    QString error;     // Refuse: what is wrong, a sentence in Russian
    // The line names an option of the register's (--import, --export, --compare …), refused or not:
    // the program then runs without a window and needs no display.
    bool withoutWindow = false;
    // Import: the chart file or the folder; Export: the folder; Compare: the chart file or
    // the case number, as typed (which of the two it is, is for the run to tell).
    QString path;
    // Export: only this case's charts (--case). Export and Compare: this version of them
    // (--chart-version; 0: the latest).
    std::optional<QString> caseNumber;
    int chartVersion = 0;
    // Compare: the window's settings as it opens, but for --mismatches and --all.
    compare::CompareSettings compareSettings;
    // --register: the register to use, without a password; none: the one the settings name.
    std::optional<chartregister::Connection> registerConnection;
};

// The exit status of a command line the program refuses.
constexpr int CommandLineRefused = 2;

// Reads the arguments, the program's own name first. --help and --version win over
// whatever else is on the line, so that they answer even when Qt's options are still
// there and before a display is needed; after "--" everything is a file name. Reads no
// file and no setting: whether the files and the register are there is for the run.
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
