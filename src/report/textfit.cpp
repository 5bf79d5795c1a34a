#include "textfit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <algorithm>

namespace printout {

const QPaintDevice *designDevice()
{
    static const QImage surface = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(96.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &surface;
}

QFont designFont(const QFont &font)
{
    QFont result = font;
    if (font.pointSizeF() > 0)
        result.setPixelSize(qMax(1, qRound(font.pointSizeF() * 96.0 / 72.0)));
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}

namespace {

struct Lines {
    QStringList lines;
    double height = 0;
    bool withinWidth = true;
};

// The lines are measured in the font as the page is drawn, unhinted at its exact size,
// so that they come out on paper as wide and as far apart as measured here.
Lines wrap(const QString &caption, const QFont &font, double width, QTextOption::WrapMode mode)
{
    QFont sized = font;
    sized.setHintingPreference(QFont::PreferNoHinting);
    sized.setStyleStrategy(QFont::PreferOutline);
    QString text = caption;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, sized, designDevice());
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    Lines result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (line.naturalTextWidth() > width)
            result.withinWidth = false;
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        result.lines.append(part);
    }
    layout.endLayout();
    result.height = result.lines.size() * QFontMetricsF(sized, designDevice()).lineSpacing();
    return result;
}

// The font as the lines are measured and drawn: unhinted, at its exact size.
QFontMetricsF drawnMetrics(const QFont &font, double points)
{
    QFont sized = font;
    sized.setPointSizeF(points);
    sized.setHintingPreference(QFont::PreferNoHinting);
    sized.setStyleStrategy(QFont::PreferOutline);
    return {sized, designDevice()};
}

} // namespace

FittedText fitOnOneLine(const QString &caption, const QFont &font, const QRectF &box, Qt::Alignment alignment,
                        const QRectF &room, double smallestPointSize)
{
    constexpr double Slack = 0.01;
    if (box.left() >= room.left() - Slack && box.right() <= room.right() + Slack)
        return {caption, font.pointSizeF(), box, true};

    const bool centred = alignment & Qt::AlignHCenter;
    const double centre = box.center().x();
    const double width = centred ? 2 * std::min(centre - room.left(), room.right() - centre) : room.right() - box.left();
    // The same room to spare as a wrapped text has.
    const double lineWidth = width * 0.98;
    // A line break would put part of it on the legend's line.
    QString line = caption;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QChar::LineSeparator, QLatin1Char(' '));
    line.replace(QChar::ParagraphSeparator, QLatin1Char(' '));

    const double baseline = box.top() + drawnMetrics(font, font.pointSizeF()).ascent();
    const auto placed = [&](const QString &text, double points, bool complete) {
        const QFontMetricsF metrics = drawnMetrics(font, points);
        const double left = centred ? centre - width / 2 : box.left();
        return FittedText{text, points, QRectF(left, baseline - metrics.ascent(), width, metrics.height()), complete};
    };

    const double smallest = std::min(smallestPointSize, font.pointSizeF());
    for (double points = font.pointSizeF(); points >= smallest; points -= 0.5)
        if (drawnMetrics(font, points).horizontalAdvance(line) <= lineWidth)
            return placed(line, points, true);
    const QString cut = drawnMetrics(font, smallest).elidedText(line, Qt::ElideRight, lineWidth);
    return placed(cut, smallest, cut == line);
}

FittedText fitText(const QString &caption, const QFont &font, const QRectF &box, Qt::Alignment alignment,
                   const QRectF &room)
{
    constexpr double Slack = 0.01;
    if (box.left() >= room.left() - Slack && box.right() <= room.right() + Slack)
        return {caption, font.pointSizeF(), box, true};

    const bool centred = alignment & Qt::AlignHCenter;
    const double centre = box.center().x();
    const double width = centred ? 2 * std::min(centre - room.left(), room.right() - centre) : room.right() - box.left();
    // A little room to spare for a printer whose fonts differ slightly from the screen's.
    const double lineWidth = width * 0.98;
    const auto placed = [&](const Lines &lines, double points) {
        double top = box.top();
        if (top + lines.height > room.bottom())
            top = std::max(room.top(), room.bottom() - lines.height);
        const double left = centred ? centre - width / 2 : box.left();
        const bool complete = lines.withinWidth && top + lines.height <= room.bottom() + Slack;
        return FittedText{lines.lines.join(QLatin1Char('\n')), points, QRectF(left, top, width, lines.height), complete};
    };

    QFont sized = font;
    for (double points = font.pointSizeF(); points >= SmallestPointSize; points -= 0.5) {
        sized.setPointSizeF(points);
        const Lines lines = wrap(caption, sized, lineWidth, QTextOption::WordWrap);
        if (lines.withinWidth && lines.height <= room.height() + Slack) {
            const FittedText fitted = placed(lines, points);
            if (fitted.complete)
                return fitted;
        }
    }
    sized.setPointSizeF(SmallestPointSize);
    return placed(wrap(caption, sized, lineWidth, QTextOption::WrapAtWordBoundaryOrAnywhere), SmallestPointSize);
}

} // namespace printout
