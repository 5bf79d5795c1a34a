#pragma once

#include <QWidget>

class QTextBrowser;

// "Справка": the guide to the program in Russian, shipped inside it (resources/help), in a
// window of its own beside the main window, which stays usable. Esc closes it.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }
    // The guide's title, which the window's caption shows too.
    QString guideTitle() const;

    // Where the guide is in the resources.
    static QString guideSource();

private:
    QTextBrowser *m_browser;
};
