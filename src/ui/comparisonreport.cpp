#include "comparisonreport.h"

#include <array>

#include <QFont>
#include <QFontMetricsF>

#include "casetext.h"
#include "chartmodel.h"
#include "comparetext.h"
#include "sidebyside.h"
#include "textfit.h"

namespace comparisonreport {

namespace {

using printout::PageItem;
using printout::PreparedPage;

constexpr double Margin = printout::DesignMarginMm;
constexpr double Left = Margin;
// Letter, as the form, with its margins; a comparison too long for one page goes on.
const QSizeF Paper = printout::letterPaperMm();
const double Right = Paper.width() - Margin;
const double Bottom = Paper.height() - Margin;
constexpr double CellPadding = 1.0;

// The family the form's own texts use, with its stand-ins where it is not installed.
const QString Family = QStringLiteral("Arial");

printout::PageFont pageFont(double points, bool bold = false)
{
    return {Family, points, bold, false};
}

// The text broken at blanks into lines no wider than `width` millimetres, as the page
// draws it; a word longer than a line is broken where the line ends.
QStringList wrapped(const QString &text, const printout::PageFont &font, double width)
{
    QFont measured(font.family);
    measured.setPointSizeF(font.pointSize);
    measured.setBold(font.bold);
    const QFontMetricsF metrics(printout::designFont(measured), printout::designDevice());
    const double room = width / printout::MmPerDesignPixel;
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (metrics.horizontalAdvance(longer) <= room) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines.append(line);
        line = word;
        while (line.size() > 1 && metrics.horizontalAdvance(line) > room) {
            qsizetype fits = line.size() - 1;
            while (fits > 1 && metrics.horizontalAdvance(line.left(fits)) > room)
                --fits;
            lines.append(line.left(fits));
            line = line.mid(fits);
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    return lines;
}

double lineHeight(const printout::PageFont &font)
{
    QFont measured(font.family);
    measured.setPointSizeF(font.pointSize);
    measured.setBold(font.bold);
    return QFontMetricsF(printout::designFont(measured), printout::designDevice()).lineSpacing()
           * printout::MmPerDesignPixel;
}

// Pages filled from the top down, a new one begun when the next block does not fit.
class PageWriter
{
public:
    PageWriter() { newPage(); }

    QList<PreparedPage> pages() const { return m_pages; }
    double y() const { return m_y; }
    void skip(double mm) { m_y += mm; }
    bool fits(double height) const { return m_y + height <= Bottom; }
    void newPage()
    {
        PreparedPage page;
        page.paper = Paper;
        m_pages.append(page);
        m_y = Margin;
    }

    // A paragraph across the page, wrapped; centred when asked.
    void paragraph(const QString &text, const printout::PageFont &font, bool centred = false)
    {
        const QStringList lines = wrapped(text, font, Right - Left);
        const double height = lines.size() * lineHeight(font);
        if (!fits(height))
            newPage();
        add(lines, font, QRectF(Left, m_y, Right - Left, height), centred, true);
        m_y += height;
    }

    void add(const QStringList &lines, const printout::PageFont &font, const QRectF &box,
             bool centred, bool opaque)
    {
        PageItem item;
        item.kind = printout::ItemKind::Text;
        item.box = box;
        item.text = lines.join(u'\n');
        item.font = font;
        item.align = centred ? printout::TextAlign::Center : printout::TextAlign::Left;
        item.opaque = opaque;
        m_pages.last().items.append(item);
    }

    void frame(const QRectF &box)
    {
        PageItem item;
        item.kind = printout::ItemKind::Rectangle;
        item.box = box;
        m_pages.last().items.append(item);
    }

    void hatched(const QRectF &box)
    {
        PageItem item;
        item.kind = printout::ItemKind::HatchedBox;
        item.box = box;
        m_pages.last().items.append(item);
    }

private:
    QList<PreparedPage> m_pages;
    double m_y = Margin;
};

// The table's columns, in millimetres, across the width inside the margins.
constexpr std::array<double, 6> ColumnWidths{11, 47, 47, 28, 12, 0}; // the last takes the rest

std::array<double, 6> columnWidths()
{
    std::array<double, 6> widths = ColumnWidths;
    double used = 0;
    for (std::size_t i = 0; i + 1 < widths.size(); ++i)
        used += widths[i];
    widths.back() = Right - Left - used;
    return widths;
}

// One row of the table, each cell framed and its text wrapped within it.
void tableRow(PageWriter &writer, const std::array<QString, 6> &cells, const printout::PageFont &font)
{
    const std::array<double, 6> widths = columnWidths();
    std::array<QStringList, 6> lines;
    int most = 1;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        lines[i] = wrapped(cells[i], font, widths[i] - 2 * CellPadding);
        most = std::max(most, int(lines[i].size()));
    }
    const double height = most * lineHeight(font) + CellPadding;
    double x = Left;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        writer.frame(QRectF(x, writer.y(), widths[i], height));
        writer.add(lines[i], font,
                   QRectF(x + CellPadding, writer.y() + CellPadding * 0.5, widths[i] - 2 * CellPadding,
                          height - CellPadding),
                   false, false);
        x += widths[i];
    }
    writer.skip(height);
}

double rowHeight(const std::array<QString, 6> &cells, const printout::PageFont &font)
{
    const std::array<double, 6> widths = columnWidths();
    int most = 1;
    for (std::size_t i = 0; i < cells.size(); ++i)
        most = std::max(most, int(wrapped(cells[i], font, widths[i] - 2 * CellPadding).size()));
    return most * lineHeight(font) + CellPadding;
}

// Both charts where the search window draws them (sidebyside::layoutFor()), each tooth
// framed with its number, its codes and its outcome's symbol: the page is printed in
// black and white, where the symbol tells what the window's colours tell.
constexpr double ChartsHeight = 76;

void charts(PageWriter &writer, const compare::Comparison &comparison)
{
    if (!writer.fits(ChartsHeight))
        writer.newPage();
    const printout::PageFont title = pageFont(9, true);
    const printout::PageFont number = pageFont(7);
    const printout::PageFont codes = pageFont(6.5, true);
    const printout::PageFont noData = pageFont(6); // "нет сведений" in two lines in a column
    const printout::PageFont symbol = pageFont(10, true);
    const auto centredLines = [](const QStringList &lines, const printout::PageFont &font, const QRectF &box) {
        const double height = lines.size() * lineHeight(font);
        return QRectF(box.left(), box.center().y() - height / 2, box.width(), height);
    };
    const sidebyside::Layout layout = sidebyside::layoutFor(QRectF(Left, writer.y(), Right - Left, ChartsHeight));
    for (int c = 0; c < sidebyside::ChartCount; ++c) {
        writer.add({c == 0 ? QStringLiteral("Прижизненная карта") : QStringLiteral("Посмертная карта")}, title,
                   centredLines({QString()}, title, layout.titles[std::size_t(c)]), false, true);
        for (int tooth = 0; tooth < chart::ToothCount; ++tooth) {
            const sidebyside::ToothPlace &place = layout.teeth[std::size_t(c)][std::size_t(tooth)];
            const sidebyside::ToothLabels labels = sidebyside::labelsOf(comparison, tooth);
            const compare::ToothComparison &compared = comparison.teeth[std::size_t(tooth)];
            const bool unknown = (c == 0 ? compared.anteMortem : compared.postMortem) == compare::ToothState::Unknown;
            writer.frame(place.box);
            writer.frame(place.band);
            if (unknown)
                writer.hatched(place.codes);
            writer.add({labels.number}, number, centredLines({QString()}, number, place.number), true, false);
            const QString text = c == 0 ? labels.anteMortem : labels.postMortem;
            if (!text.isEmpty()) {
                const printout::PageFont &font = unknown ? noData : codes;
                const QStringList lines = wrapped(text, font, place.codes.width() - CellPadding);
                // Over the hatching on white, to be read.
                writer.add(lines, font, centredLines(lines, font, place.codes), true, unknown);
            }
            writer.add({labels.symbol}, symbol, centredLines({QString()}, symbol, place.band), true, false);
        }
    }
    writer.skip(ChartsHeight);
}

QString countsText(const compare::OutcomeCounts &counts)
{
    using compare::Outcome;
    QStringList parts;
    for (const Outcome outcome : {Outcome::Match, Outcome::Explainable, Outcome::Mismatch, Outcome::NoData})
        parts.append(QStringLiteral("%1 — %2").arg(comparetext::outcomeLabel(outcome)).arg(counts[outcome]));
    return parts.join(QStringLiteral("; "));
}

} // namespace

QList<PreparedPage> reportPages(const ReportData &data)
{
    const printout::PageFont title = pageFont(12, true);
    const printout::PageFont text = pageFont(9);
    const printout::PageFont bold = pageFont(9, true);
    const printout::PageFont table = pageFont(8);
    const printout::PageFont tableHead = pageFont(8, true);
    const compare::Comparison &comparison = data.comparison;
    const bool queryIsPostMortem = data.queryKind == chart::ChartKind::PostMortem;

    PageWriter writer;
    writer.paragraph(QStringLiteral("СРАВНЕНИЕ ЗУБНЫХ ФОРМУЛ"), title, true);
    writer.skip(2);
    const QString postMortem = queryIsPostMortem ? data.queryChart : data.candidateChart;
    const QString anteMortem = queryIsPostMortem ? data.candidateChart : data.queryChart;
    writer.paragraph(QStringLiteral("Посмертная карта: %1.").arg(postMortem), text);
    QString person = QStringLiteral("Прижизненная карта: %1").arg(anteMortem);
    if (!data.personName.isEmpty())
        person += QStringLiteral("; лицо: %1").arg(data.personName);
    writer.paragraph(person + u'.', text);
    writer.paragraph(QStringLiteral("Искали: %1; сравнена со всеми %2 картотеки %3 (карт: %4).")
                         .arg(comparetext::kindInSentence(data.queryKind),
                              comparetext::kindPlural(comparetext::otherKind(data.queryKind)), data.registerName)
                         .arg(data.compared),
                     text);
    writer.paragraph(data.place > 0 ? QStringLiteral("Место кандидата в списке: %1 из %2.").arg(data.place).arg(data.listed)
                                    : QStringLiteral("Кандидат исключён: несовместимых зубов больше, чем допускает "
                                                     "настройка; в списке показан по запросу."),
                     text);
    writer.paragraph(QStringLiteral("Зубов: %1. Балл: %2.")
                         .arg(countsText(comparison.counts),
                              comparetext::scoreText(double(comparison.scoreUnits) / compare::WeightUnitsPerOne)),
                     bold);
    writer.paragraph(comparetext::estimateText(comparison.estimate), text);
    writer.paragraph(QStringLiteral("Возраст лица на день осмотра останков: %1. Проверка возраста с допуском "
                                    "\u00b1%2 лет: %3.")
                         .arg(comparetext::possibleAgesText(comparison.possibleAges),
                              comparetext::number(data.settings.ageMarginYears, 0),
                              comparetext::ageMark(comparison.age)),
                     text);
    writer.paragraph(QStringLiteral("Настройки поиска: ") + comparetext::settingsText(data.settings), text);
    writer.skip(3);
    charts(writer, comparison);
    writer.skip(3);

    const std::array<QString, 6> head{QStringLiteral("Зуб"), QStringLiteral("Прижизненная карта"),
                                      QStringLiteral("Посмертная карта"), QStringLiteral("Итог"),
                                      QStringLiteral("Вес"), QStringLiteral("Почему")};
    if (!writer.fits(rowHeight(head, tableHead) + rowHeight(head, table)))
        writer.newPage();
    tableRow(writer, head, tableHead);
    for (const int tooth : comparetext::teethInFdiOrder()) {
        const compare::ToothComparison &compared = comparison.teeth[std::size_t(tooth)];
        const std::array<QString, 6> cells{
            QString::number(chart::fdiNumber(tooth)), compare::stateName(compared.anteMortem),
            compare::stateName(compared.postMortem), comparetext::outcomeLabel(compared.outcome),
            compared.outcome == compare::Outcome::Match
                ? comparetext::number(double(compared.weightUnits) / compare::WeightUnitsPerOne, 2)
                : QString(),
            compare::outcomeReason(compared.anteMortem, compared.postMortem)};
        // A table going on over a page break starts with its heading again.
        if (!writer.fits(rowHeight(cells, table))) {
            writer.newPage();
            tableRow(writer, head, tableHead);
        }
        tableRow(writer, cells, table);
    }
    writer.skip(2);
    writer.paragraph(QStringLiteral("= совпадает; ~ объяснимо: различие объясняется лечением, удалением зуба или его "
                                    "утратой после смерти; \u00d7 несовместимо; ? нет данных: в одной из карт о зубе "
                                    "нет сведений. Вес совпавшего зуба — log10(1 / доля), где доля — как часто этот "
                                    "признак встречается у этого зуба в картотеке; балл — сумма весов."),
                     table);
    writer.skip(2);
    writer.paragraph(comparetext::aidSentence(), bold);
    writer.skip(2);
    writer.paragraph(QStringLiteral("Отчёт составлен %1 %2.")
                         .arg(chart::dateText(data.madeAt.date()), data.madeAt.toString(u"HH:mm")),
                     text);
    return writer.pages();
}

} // namespace comparisonreport
