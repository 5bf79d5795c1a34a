#include "application.h"

#include <exception>

#include "aboutbox.h"
#include "chartpage.h"
#include "chartrecovery.h"
#include "chartwindow.h"
#include "commandline.h"
#include "messagebox.h"
#include "programtitle.h"
#include "translation.h"
#include "userchoices.h"

namespace {
void aboutToCreate(const char *objectName)
{
    if (const auto &hook = CreationHook::get())
        hook(objectName);
}
} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(programName());
    setApplicationVersion(applicationVersionText());
    // What Qt draws itself speaks the user's language, as the program's own texts do.
    if (loadQtTranslation(m_qtTranslation, QLocale()))
        installTranslator(&m_qtTranslation);
    // The program ends with its main window, whatever else is still open.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

Program::Program()
{
    aboutToCreate("chartPage");
    page = std::make_unique<ChartPage>();
    aboutToCreate("chartWindow");
    window = std::make_unique<ChartWindow>(page.get());
    // The user's own choices of earlier runs: the printer set-up, the folders, the recent charts.
    window->keepUserChoices(settings::UserChoicesStore::ofUser());
    aboutToCreate("aboutBox");
    aboutBox = std::make_unique<AboutBox>(window.get());
    window->setAboutBox(aboutBox.get());
}

// The main window goes before the page whose cells it points at.
Program::~Program()
{
    aboutBox.reset();
    window.reset();
    page.reset();
}

int runProgram(Application &app, const QString &chartFile)
{
    try {
        Program program;
        // Made after the window, so gone before it.
        ChartRecovery recovery(program.window.get(), ChartRecovery::defaultFolder());
        // exit(), not quit(): quitting would first ask every other window to close,
        // and one that declines (a busy preview) would keep the program alive.
        QObject::connect(
            program.window.get(), &ChartWindow::closed, &app, [] { QCoreApplication::exit(0); },
            Qt::QueuedConnection);
        if (!chartFile.isEmpty())
            program.window->openChartFile(chartFile);
        program.window->showMaximized();
        // Over the window: a chart that a run that died left behind.
        recovery.offerRestore();
        app.exec();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
