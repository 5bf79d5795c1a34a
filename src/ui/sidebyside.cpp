#include "sidebyside.h"

#include <algorithm>

#include <QPainter>

#include "comparetext.h"

namespace sidebyside {

namespace {

// Shares of a tooth's box, top to bottom: its number, its codes, its band.
constexpr double NumberShare = 0.25;
constexpr double BandShare = 0.3;
// Of each chart's half of the area: its title.
constexpr double TitleShare = 0.14;

QFont sized(QFont font, double pixels, bool bold = false)
{
    font.setPixelSize(std::max(1, int(pixels)));
    font.setBold(bold);
    return font;
}

QString chartTitle(Chart chart)
{
    return chart == Chart::AnteMortem ? QStringLiteral("Прижизненная карта") : QStringLiteral("Посмертная карта");
}

} // namespace

int columnOf(int tooth)
{
    // The chart's quadrants: 0 upper right, 1 lower right, 2 upper left, 3 lower left;
    // the person's right is the viewer's left, the first position beside the midline.
    const int position = chart::positionOf(tooth);
    return chart::quadrantOf(tooth) < 2 ? chart::PositionsPerQuadrant - position
                                        : chart::PositionsPerQuadrant - 1 + position;
}

int jawOf(int tooth)
{
    return chart::quadrantOf(tooth) % 2;
}

Layout layoutFor(const QRectF &area)
{
    Layout layout;
    const double half = area.height() / ChartCount;
    const double title = half * TitleShare;
    const double rowHeight = (half - title) / 2;
    const double columnWidth = area.width() / Columns;
    for (int c = 0; c < ChartCount; ++c) {
        const double top = area.top() + c * half;
        layout.titles[std::size_t(c)] = QRectF(area.left(), top, area.width(), title);
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
            ToothPlace &place = layout.teeth[std::size_t(c)][std::size_t(tooth)];
            place.box = QRectF(area.left() + columnOf(tooth) * columnWidth, top + title + jawOf(tooth) * rowHeight,
                               columnWidth, rowHeight);
            const double numberHeight = rowHeight * NumberShare;
            const double bandHeight = rowHeight * BandShare;
            place.number = QRectF(place.box.left(), place.box.top(), columnWidth, numberHeight);
            place.band = QRectF(place.box.left(), place.box.bottom() - bandHeight, columnWidth, bandHeight);
            place.codes = QRectF(place.box.left(), place.number.bottom(), columnWidth,
                                 rowHeight - numberHeight - bandHeight);
        }
    }
    return layout;
}

QString codesText(compare::ToothState state)
{
    using compare::ToothState;
    switch (state) {
    case ToothState::Unknown:
        break;
    case ToothState::Sound:
        return QString();
    case ToothState::Filled:
        return QStringLiteral("Пб");
    case ToothState::Carious:
        return QStringLiteral("К");
    case ToothState::FilledCarious:
        return QStringLiteral("Пб К");
    case ToothState::GreyCrown:
        return QStringLiteral("K\u0441"); // the chart's code starts with a Latin K
    case ToothState::YellowCrown:
        return QStringLiteral("Кж");
    case ToothState::FacetCrown:
        return QStringLiteral("Ф");
    case ToothState::PlasticCrown:
        return QStringLiteral("Пл");
    case ToothState::Root:
        return QStringLiteral("Кр");
    case ToothState::Absent:
        return QStringLiteral("О");
    case ToothState::Removed:
        return QStringLiteral("Оу");
    case ToothState::WisdomNotSeen:
        // The record's О, or Оу of a young person: the comparison keeps which one no more.
        return QStringLiteral("О/Оу");
    }
    return QStringLiteral("нет сведений");
}

ToothLabels labelsOf(const compare::Comparison &comparison, int tooth)
{
    const compare::ToothComparison &each = comparison.teeth[std::size_t(tooth)];
    return {QString::number(chart::fdiNumber(tooth)), codesText(each.anteMortem), codesText(each.postMortem),
            comparetext::outcomeSymbol(each.outcome), comparetext::outcomeColour(each.outcome)};
}

void paint(QPainter &painter, const QRectF &area, const compare::Comparison &comparison)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    const Layout layout = layoutFor(area);
    const QFont base = painter.font();
    const QPen thin(Qt::black, 0);
    for (int c = 0; c < ChartCount; ++c) {
        const Chart which = Chart(c);
        const QRectF title = layout.titles[std::size_t(c)];
        painter.setPen(thin);
        painter.setFont(sized(base, title.height() * 0.7, true));
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, chartTitle(which));
        if (which == Chart::AnteMortem) {
            // The key to the symbols and colours, on every drawing, as a page must carry
            // it: from the right, each label on its tint.
            painter.setFont(sized(base, title.height() * 0.6));
            const QFontMetricsF metrics(painter.font());
            double right = title.right();
            for (const compare::Outcome outcome : {compare::Outcome::NoData, compare::Outcome::Mismatch,
                                                   compare::Outcome::Explainable, compare::Outcome::Match}) {
                const QString label = comparetext::outcomeLabel(outcome);
                const double width = metrics.horizontalAdvance(label) + metrics.height() / 2;
                const QRectF item(right - width, title.top() + title.height() * 0.1, width, title.height() * 0.8);
                painter.fillRect(item, comparetext::outcomeColour(outcome));
                painter.drawText(item, Qt::AlignCenter, label);
                right = item.left() - metrics.height() / 2;
            }
        }
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
            const ToothPlace &place = layout.teeth[std::size_t(c)][std::size_t(tooth)];
            const ToothLabels labels = labelsOf(comparison, tooth);
            const compare::ToothState state = which == Chart::AnteMortem
                                                  ? comparison.teeth[std::size_t(tooth)].anteMortem
                                                  : comparison.teeth[std::size_t(tooth)].postMortem;
            // Hatched, as the chart marks a tooth of which nothing is known.
            if (state == compare::ToothState::Unknown)
                painter.fillRect(place.codes, QBrush(QColor(0xb8, 0xb8, 0xb8), Qt::BDiagPattern));
            painter.fillRect(place.band, labels.colour);
            painter.setPen(thin);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(place.box);
            painter.drawLine(place.band.topLeft(), place.band.topRight());
            painter.setFont(sized(base, place.number.height() * 0.75));
            painter.drawText(place.number, Qt::AlignCenter, labels.number);
            const QString codes = which == Chart::AnteMortem ? labels.anteMortem : labels.postMortem;
            painter.setFont(sized(base, std::min(place.codes.height() * 0.4, place.codes.width() * 0.2),
                                  state != compare::ToothState::Unknown));
            painter.drawText(place.codes.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, codes);
            painter.setFont(sized(base, place.band.height() * 0.8, true));
            painter.drawText(place.band, Qt::AlignCenter, labels.symbol);
        }
        // The midline and the line between the jaws, heavier, as on the paper chart.
        const QRectF first = layout.teeth[std::size_t(c)][std::size_t(chart::toothIndex(0, 8))].box;
        const QRectF last = layout.teeth[std::size_t(c)][std::size_t(chart::toothIndex(3, 8))].box;
        const QRectF jaws = first.united(last);
        painter.setPen(QPen(Qt::black, std::max(2.0, jaws.height() / 60)));
        painter.drawLine(QPointF(jaws.center().x(), jaws.top()), QPointF(jaws.center().x(), jaws.bottom()));
        painter.drawLine(QPointF(jaws.left(), jaws.center().y()), QPointF(jaws.right(), jaws.center().y()));
    }
    painter.restore();
}

} // namespace sidebyside

SideBySideView::SideBySideView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SideBySideView::setComparison(const compare::Comparison &comparison)
{
    m_comparison = comparison;
    m_shown = true;
    update();
}

void SideBySideView::clear()
{
    m_comparison = {};
    m_shown = false;
    update();
}

QSize SideBySideView::sizeHint() const
{
    // A tooth's box a little taller than wide, room for "нет сведений" on two lines.
    return {16 * fontMetrics().horizontalAdvance(QStringLiteral("сведений ")), 17 * fontMetrics().height()};
}

QSize SideBySideView::minimumSizeHint() const
{
    return {16 * fontMetrics().horizontalAdvance(QStringLiteral("О/Оу ")), 11 * fontMetrics().height()};
}

void SideBySideView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_shown)
        // One pixel in from the right and the foot, where the boxes' last lines fall.
        sidebyside::paint(painter, QRectF(rect()).adjusted(0, 0, -1, -1), m_comparison);
}
