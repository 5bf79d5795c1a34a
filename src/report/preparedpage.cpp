#include "preparedpage.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <numbers>

namespace printout {

namespace {

// Texts are laid out in hundredths of a millimetre: a font sized in whole millimetres
// would be a fraction of a point, and so small a font gets whole-pixel metrics that make
// its lines wider and further apart than the same font at its real size.
constexpr double TextUnitsPerMm = 100;

// The painter works in TextUnitsPerMm units to the millimetre, so a font must be sized
// in them: a point is 25.4 / 72 mm, and the device turns a font's points into its own dots.
QFont deviceFont(const PageFont &font, const QPaintDevice *device)
{
    QFont result(font.family);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    result.setPointSizeF(font.pointSize * 25.4 / dpi * TextUnitsPerMm);
    // Hinting would snap glyphs to the grid of the scaled-down painter and change the
    // text's width from one resolution to the next.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::PreferOutline);
    return result;
}

} // namespace

Placement placementOnPaper(QSizeF layout, QSizeF paper, double marginMm)
{
    const QSizeF layoutRoom = layout.shrunkBy(QMarginsF(marginMm, marginMm, marginMm, marginMm));
    const QSizeF paperRoom = paper.shrunkBy(QMarginsF(marginMm, marginMm, marginMm, marginMm));
    if (layoutRoom.isEmpty() || paperRoom.isEmpty()) {
        const double scale = qMin(1.0, qMin(paper.width() / layout.width(), paper.height() / layout.height()));
        return {scale, QPointF((paper.width() - layout.width() * scale) / 2, 0)};
    }
    const double scale =
        qMin(1.0, qMin(paperRoom.width() / layoutRoom.width(), paperRoom.height() / layoutRoom.height()));
    const double across = (paperRoom.width() - layoutRoom.width() * scale) / 2;
    return {scale, QPointF(marginMm + across - marginMm * scale, marginMm - marginMm * scale)};
}

PreparedPage placedOnPaper(const PreparedPage &page, QSizeF paper)
{
    // A page already on this paper stays as it was prepared, to the last digit.
    constexpr double SamePaperMm = 0.1;
    if (qAbs(page.paper.width() - paper.width()) < SamePaperMm
        && qAbs(page.paper.height() - paper.height()) < SamePaperMm)
        return page;
    const Placement placement = placementOnPaper(page.paper, paper);
    PreparedPage out;
    out.paper = paper;
    out.items.reserve(page.items.size());
    for (PageItem item : page.items) {
        item.box = QRectF(item.box.topLeft() * placement.scale + placement.offset, item.box.size() * placement.scale);
        item.font.pointSize *= placement.scale;
        out.items.append(item);
    }
    return out;
}

void drawPage(QPainter &painter, const PreparedPage &page, double dotsPerMm)
{
    painter.save();
    painter.scale(dotsPerMm, dotsPerMm);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    pen.setWidth(1);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case ItemKind::Rectangle:
            painter.setPen(pen);
            painter.setBrush(Qt::white);
            painter.drawRect(item.box);
            break;
        case ItemKind::HatchedBox: {
            // Lines at 45 degrees, rising to the right, drawn at a spacing in millimetres
            // (a brush's pattern is in device pixels: solid grey on a printer, coarse on a
            // screen). Clipped to the box, then framed.
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.save();
            painter.setClipRect(item.box, Qt::IntersectClip);
            const double step = HatchSpacingMm * std::numbers::sqrt2; // along the box's edge
            const QRectF &box = item.box;
            for (double x = box.left() - box.height(); x < box.right(); x += step)
                painter.drawLine(QPointF(x, box.bottom()), QPointF(x + box.height(), box.top()));
            painter.restore();
            painter.drawRect(box);
            break;
        }
        case ItemKind::HorizontalLine: {
            painter.setPen(pen);
            const double y = item.box.center().y();
            painter.drawLine(QPointF(item.box.left(), y), QPointF(item.box.right(), y));
            break;
        }
        case ItemKind::Text: {
            if (item.opaque)
                painter.fillRect(item.box, Qt::white);
            painter.setPen(Qt::black);
            painter.save();
            painter.scale(1 / TextUnitsPerMm, 1 / TextUnitsPerMm);
            painter.setFont(deviceFont(item.font, painter.device()));
            const int horizontal = item.align == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
            const QRectF box(item.box.topLeft() * TextUnitsPerMm, item.box.size() * TextUnitsPerMm);
            painter.drawText(box, horizontal | Qt::AlignTop | Qt::TextDontClip, item.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QString pageText(const PreparedPage &page)
{
    QList<const PageItem *> texts;
    for (const PageItem &item : page.items)
        if (item.kind == ItemKind::Text && !item.text.isEmpty())
            texts.append(&item);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const PageItem *a, const PageItem *b) { return a->box.top() < b->box.top(); });

    // A text joins the line when its top lies within the upper half of the line's first box.
    QList<QList<const PageItem *>> lines;
    for (const PageItem *item : texts) {
        if (!lines.isEmpty()) {
            const PageItem *first = lines.last().first();
            if (item->box.top() < first->box.top() + first->box.height() / 2) {
                lines.last().append(item);
                continue;
            }
        }
        lines.append({item});
    }

    QString out;
    for (QList<const PageItem *> &line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const PageItem *a, const PageItem *b) { return a->box.left() < b->box.left(); });
        QStringList parts;
        for (const PageItem *item : line)
            parts.append(item->text);
        out += parts.join(QLatin1Char(' '));
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace printout
