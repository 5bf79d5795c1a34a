#include "autosizelabel.h"

#include <QEvent>
#include <QFontMetrics>

AutoSizeLabel::AutoSizeLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
}

void AutoSizeLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToCaption();
}

void AutoSizeLabel::setCaption(const QString &caption)
{
    setText(caption);
    fitToCaption();
}

QSize AutoSizeLabel::fittedSize() const
{
    const QFontMetrics metrics(font());
    // An empty caption still keeps the room of one blank, so the label never vanishes.
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    return {metrics.horizontalAdvance(measured), metrics.height()};
}

void AutoSizeLabel::fitToCaption()
{
    // While the form is being put together its fonts are set more than once (the form
    // description's point sizes, then the design's pixel sizes); measuring each would open
    // fonts the label never shows. So a label first fits when it is polished, just before it
    // is first shown, and at every change after.
    if (m_autoSize && testAttribute(Qt::WA_WState_Polished))
        resize(fittedSize());
}

bool AutoSizeLabel::event(QEvent *event)
{
    // The widget counts as polished only once the base class has handled the event.
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitToCaption();
    return handled;
}
