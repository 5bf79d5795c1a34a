#include "errorbox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
ErrorBoxHook &hook()
{
    static ErrorBoxHook instance;
    return instance;
}
} // namespace

void showErrorBox(const QString &message)
{
    const QString text = messageBoxText(message);
    if (hook()) {
        hook()(applicationTitle(), text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void setErrorBoxHook(ErrorBoxHook newHook)
{
    hook() = std::move(newHook);
}
