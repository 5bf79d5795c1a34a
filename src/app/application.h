#pragma once

#include <memory>

#include <QApplication>
#include <QTranslator>

#include "testhook.h"

class AboutBox;
class ChartPage;
class ChartWindow;

// The application object: a failure raised in any event handler is shown in the
// standard error box and the program goes on.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QTranslator m_qtTranslation;
};

// The three objects that live for the whole run, created in this order: the printed
// page (the main window binds its cells), the main window, the About box.
struct Program {
    Program();
    ~Program();

    std::unique_ptr<ChartPage> page;
    std::unique_ptr<ChartWindow> window;
    std::unique_ptr<AboutBox> aboutBox;
};

// Called before each of the three objects is created, with its name ("chartPage",
// "chartWindow", "aboutBox"); tests make it fail.
using CreationHook = TestHook<struct CreationTag, void(const char *objectName)>;

// Creates the three objects, opens the chart file when one is named (a file that cannot
// be opened is shown in the error box, and the chart stays empty), shows the main window
// maximised, offers a chart that a run that died left in the recovery folder
// (ChartRecovery), and runs the message loop until the main window closes. A failure on
// the way is shown in the error box. Always 0.
int runProgram(Application &app, const QString &chartFile = QString());
