#include "application.h"

#include <exception>

#include "aboutbox.h"
#include "errorbox.h"
#include "chartwindow.h"
#include "chartpage.h"

namespace {
CreationHook &creationHook()
{
    static CreationHook instance;
    return instance;
}

void aboutToCreate(const char *objectName)
{
    if (creationHook())
        creationHook()(objectName);
}
} // namespace

void setCreationHook(CreationHook hook)
{
    creationHook() = std::move(hook);
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quarnelis"));
    // The program ends with its main window, whatever else is still open.
    setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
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
    aboutToCreate("PrToothForm");
    PrToothForm = std::make_unique<ChartPage>();
    aboutToCreate("FormTooth");
    FormTooth = std::make_unique<TFormTooth>(PrToothForm.get());
    aboutToCreate("AboutBox");
    AboutBox = std::make_unique<TAboutBox>(FormTooth.get());
    FormTooth->setAboutBox(AboutBox.get());
}

// The main window goes before the report whose cells it points at.
Program::~Program()
{
    AboutBox.reset();
    FormTooth.reset();
    PrToothForm.reset();
}

int runProgram(TApplication &app)
{
    try {
        Program program;
        // exit(), not quit(): quitting would first ask every other window to close,
        // and one that declines (a busy preview) would keep the program alive.
        QObject::connect(
            program.FormTooth.get(), &TFormTooth::closed, &app, [] { QCoreApplication::exit(0); },
            Qt::QueuedConnection);
        program.FormTooth->showMaximized();
        app.exec();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
