#include "tlabel.h"

#include <QEvent>
#include <QFontMetrics>

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
}

void TLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToCaption();
}

void TLabel::setCaption(const QString &caption)
{
    setText(caption);
    fitToCaption();
}

QSize TLabel::fittedSize() const
{
    const QFontMetrics metrics(font());
    // An empty caption still keeps the room of one blank, so the label never vanishes.
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    return {metrics.horizontalAdvance(measured), metrics.height()};
}

void TLabel::fitToCaption()
{
    if (m_autoSize)
        resize(fittedSize());
}

bool TLabel::event(QEvent *event)
{
    // The form description sets the font and text after construction; fit once they are known.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitToCaption();
    return QLabel::event(event);
}
