#include "helpwindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "programtitle.h"

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    m_browser->setObjectName(QStringLiteral("guide"));
    // Links inside the guide move within it; there are none to the outside.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setSource(QUrl(guideSource()), QTextDocument::HtmlResource);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    setWindowTitle(QStringLiteral("%1 — %2").arg(guideTitle(), applicationTitle()));
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    resize(760, 640);
}

QString HelpWindow::guideTitle() const
{
    return m_browser->documentTitle();
}

QString HelpWindow::guideSource()
{
    return QStringLiteral("qrc:/help/guide.html");
}
