#include <QtTest>

#include <algorithm>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSet>

#include "chartpage.h"
#include "reportlabel.h"
#include "reportshape.h"
#include "reporttesting.h"
#include "textfit.h"

using namespace reporttesting;

namespace {

// A component of the page that is neither a cell nor a position number: where it comes
// in the page's order, its design name and box, and for a label its caption and font.
struct FixedComponent {
    int order;
    const char *name;
    QRect box;
    QString caption; // empty for a shape
    QString family;
    int points;
    bool bold;
};

QList<FixedComponent> fixedComponentTable()
{
    QList<FixedComponent> table;
    const QString courier = QStringLiteral("Courier New"), arial = QStringLiteral("Arial");
    auto label = [&](int order, const char *name, QRect box, const char16_t *caption, const QString &family,
                     int points, bool bold = false) { table.append({order, name, box, u16(caption), family, points, bold}); };
    auto shape = [&](int order, const char *name, QRect box) { table.append({order, name, box, {}, {}, 0, false}); };
    label(144, "QRLabel135", {88, 48, 621, 19}, u"Медико - криминалистическое отделение * Ольтанское Zez. Uror IVO",
          courier, 12, true);
    label(1, "QRLabel1", {216, 72, 353, 23}, u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА", courier, 14, true);
    label(145, "QRLabel136", {328, 104, 97, 17}, u"Приложение №", courier, 10);
    label(146, "QRLabel137", {248, 128, 273, 17}, u"к заключению эксперта ( к акту ) №", courier, 10);
    shape(2, "QRShape1", {64, 160, 321, 174});
    shape(22, "QRShape3", {408, 160, 321, 174});
    label(3, "QRLabel2", {104, 168, 241, 19}, u"ПРАВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", courier, 10);
    label(24, "QRLabel4", {456, 168, 233, 19}, u"ЛЕВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ", courier, 10);
    shape(141, "QRShape6", {64, 212, 321, 9});
    shape(140, "QRShape5", {408, 212, 321, 9});
    shape(12, "QRShape2", {64, 368, 321, 174});
    shape(23, "QRShape4", {408, 368, 321, 174});
    label(21, "QRLabel3", {104, 376, 233, 19}, u"ПРАВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", courier, 10);
    label(25, "QRLabel5", {456, 376, 225, 19}, u"ЛЕВАЯ СТОРОНА НИЖНЯЯ ЧЕЛЮСТЬ", courier, 10);
    shape(143, "QRShape8", {64, 420, 321, 9});
    shape(142, "QRShape7", {408, 420, 321, 9});
    label(42, "QRLabel38", {288, 560, 106, 24}, u"ВОЗРАСТ:", arial, 16);
    label(43, "QRLabAge", {408, 560, 13, 24}, u"0", arial, 16);
    shape(165, "QRShape9", {64, 588, 665, 9});
    label(166, "QRLabel155", {288, 600, 180, 19}, u"Условные обозначения:", arial, 12);
    label(147, "QRLabel138", {64, 632, 91, 19}, u"Пб - пломба", arial, 12);
    label(155, "QRLabel146", {376, 632, 276, 19}, u"Оу - зуб отсутствует (удален, выпал),", arial, 12);
    label(148, "QRLabel139", {64, 656, 74, 19}, u"К - кариес", arial, 12);
    label(156, "QRLabel147", {400, 656, 215, 19}, u"- зуб в стадии прорезывания", arial, 12);
    label(149, "QRLabel140", {64, 680, 120, 19}, u"Кр - корень зуба", arial, 12);
    label(157, "QRLabel148", {376, 680, 103, 19}, u"Ск - скол зуба", arial, 12);
    label(150, "QRLabel141", {64, 704, 282, 19}, u"\u041Aс - коронка из серебристого металла", arial, 12);
    label(158, "QRLabel149", {376, 704, 381, 19}, u"A-B-C - категории стертости зубов при опред. возр.", arial, 12);
    label(151, "QRLabel142", {64, 728, 244, 19}, u"Кж - коронка из желтого металла", arial, 12);
    label(159, "QRLabel150", {376, 728, 212, 19}, u"A - мелкие участки стирания", arial, 12);
    label(152, "QRLabel143", {64, 752, 180, 19}, u"Пл - пластмассовый зуб", arial, 12);
    label(160, "QRLabel151", {376, 752, 382, 19}, u"B - дентин появляется линейно, стирание бугорков", arial, 12);
    label(153, "QRLabel144", {64, 776, 130, 19}, u"Ф - фасетный зуб", arial, 12);
    label(162, "QRLabel153", {392, 776, 365, 19}, u"на мезиальной стороне, сливание участков стир.", arial, 12);
    label(154, "QRLabel145", {64, 800, 141, 19}, u"О - зуб отсутствует", arial, 12);
    label(161, "QRLabel152", {376, 800, 174, 19}, u"C - обнажение дентина", arial, 12);
    label(163, "QRLabel154", {64, 864, 298, 22}, u"Судебно-медицинский эксперт", courier, 14);
    label(164, "QRLabelFio", {592, 864, 34, 22}, u"Fio", courier, 14);
    return table;
}

// Each tooth has a cell in each of the three rows of the chart (status, filling, caries)
// and a number above them giving its place in its quadrant.
constexpr int Teeth = 32;
constexpr int Cells = 3 * Teeth;
constexpr int PositionNumbers = Teeth;

qsizetype fixedShapeCount()
{
    const QList<FixedComponent> table = fixedComponentTable();
    return std::count_if(table.cbegin(), table.cend(), [](const FixedComponent &c) { return c.caption.isEmpty(); });
}

// How many components the page has; its prepared page holds one item for each.
qsizetype componentCount()
{
    return Cells + PositionNumbers + fixedComponentTable().size();
}

} // namespace

// The page as its tables describe it: every component in its place, order, font and caption.
class TestChartPage : public QObject
{
    Q_OBJECT

private:
    ChartPage report;

    QObject *component(const QString &name) const { return report.findChild<QObject *>(name); }

    static QRectF pxToMm(const QRectF &px)
    {
        return {px.left() * MmPerPx, px.top() * MmPerPx, px.width() * MmPerPx, px.height() * MmPerPx};
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void fixedComponents_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QString>("caption"); // empty for a shape
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        for (const FixedComponent &c : fixedComponentTable())
            QTest::newRow(c.name) << c.order << QString::fromLatin1(c.name) << c.box << c.caption << c.family << c.points
                                  << c.bold;
    }

    void fixedComponents()
    {
        QFETCH(int, order);
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(QString, caption);
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(bool, bold);
        const QObjectList all = report.findChildren<QObject *>();
        QCOMPARE(all.size(), componentCount());
        QObject *part = component(name);
        QVERIFY(part);
        QCOMPARE(all.indexOf(part) + 1, order);
        if (caption.isEmpty()) {
            auto *shape = qobject_cast<ReportShape *>(part);
            QVERIFY(shape);
            QCOMPARE(shape->box(), QRectF(box));
            QCOMPARE(shape->shape(), box.height() == 9 ? printout::ItemKind::HorizontalLine : printout::ItemKind::Rectangle);
            return;
        }
        auto *label = qobject_cast<ReportLabel *>(part);
        QVERIFY(label);
        QCOMPARE(label->metaObject(), &ReportLabel::staticMetaObject);
        QCOMPARE(label->caption(), caption);
        QCOMPARE(label->box(), QRectF(box));
        QCOMPARE(label->font().family(), family);
        // The face drawn is the family or its metric twin, never a stray serif font, so
        // that the captions fit their frames wherever the Windows fonts are missing.
        const QString face = QFontInfo(label->font()).family();
        const QString twin = family == u"Courier New" ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans");
        QVERIFY2(face == family || face == twin, qPrintable(face));
        QCOMPARE(label->font().pointSize(), points);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->tag(), -1);
        QCOMPARE(label->alignment(), name == QLatin1String("QRLabel135") ? Qt::AlignHCenter : Qt::AlignLeft);
        QVERIFY(label->autoSize());
        QVERIFY(!label->transparent());
    }

    void positionNumbersAndCells()
    {
        const QObjectList all = report.findChildren<QObject *>();
        QSet<int> cells;
        int labels = 0, shapes = 0;
        for (int i = 0; i < all.size(); ++i) {
            if (qobject_cast<ReportShape *>(all[i])) {
                ++shapes;
                continue;
            }
            auto *label = qobject_cast<ReportLabel *>(all[i]);
            QVERIFY(label);
            ++labels;
            const int order = i + 1;
            const QString name = label->objectName();
            if (order >= 44 && order <= 139) {
                // Twelve groups of eight, QRLabel39 on; each group one row of one quadrant.
                const int group = (order - 44) / 8, within = (order - 44) % 8;
                static const int quadrantOf[12] = {0, 0, 0, 2, 2, 2, 1, 1, 1, 3, 3, 3};
                static const int rowOf[12] = {2, 0, 1, 2, 0, 1, 0, 2, 1, 0, 2, 1};
                const int q = quadrantOf[group];
                const int tooth = q == 0 || q == 1 ? q * 8 + 7 - within : q * 8 + within;
                QCOMPARE(name, QStringLiteral("QRLabel%1").arg(39 + order - 44));
                QCOMPARE(label->tag(), tooth);
                QCOMPARE(label->caption(), QString::number(rowOf[group]));
                QCOMPARE(label->box(), QRectF(cellLeftPx(tooth), cellTopPx(tooth, rowOf[group]), 10, 19));
                QCOMPARE(label->font().family(), QStringLiteral("Arial"));
                QCOMPARE(label->font().pointSize(), 12);
                cells.insert(tooth * 3 + rowOf[group]);
            } else if (label->tag() != -1) {
                QFAIL(qPrintable(name + QStringLiteral(" is not a cell but carries a Tag")));
            }
            const struct {
                int firstOrder, firstName, quadrant, top;
            } numbers[] = {{4, 6, 0, 192}, {13, 14, 1, 400}, {26, 22, 2, 192}, {34, 30, 3, 400}};
            for (const auto &n : numbers)
                if (order >= n.firstOrder && order < n.firstOrder + 8) {
                    const int within = order - n.firstOrder;
                    const int position = n.quadrant < 2 ? 8 - within : within + 1;
                    QCOMPARE(name, QStringLiteral("QRLabel%1").arg(n.firstName + within));
                    QCOMPARE(label->caption(), QString::number(position));
                    QCOMPARE(label->box(), QRectF(cellLeftPx(n.quadrant * 8 + position - 1), n.top, 10, 19));
                }
        }
        QCOMPARE(labels, componentCount() - fixedShapeCount());
        QCOMPARE(shapes, fixedShapeCount());
        QCOMPARE(cells.size(), Cells);
        const auto *firstCell = qobject_cast<ReportLabel *>(component(QStringLiteral("QRLabel46")));
        QVERIFY(firstCell && firstCell->tag() == 0 && firstCell->caption() == QLatin1String("2"));
        QVERIFY(qobject_cast<ReportShape *>(component(QStringLiteral("QRShape9"))));
        // The labels the main window fills, by their role.
        QCOMPARE(report.titleLabel(), component(QStringLiteral("QRLabel135")));
        QCOMPARE(report.ageLabel(), component(QStringLiteral("QRLabAge")));
        QCOMPARE(report.expertLabel(), component(QStringLiteral("QRLabelFio")));
    }

    void pageSettings()
    {
        QCOMPARE(report.pageSettings().paper, QSizeF(215.9, 279.4));
        QCOMPARE(report.pageSettings().orientation, QPageLayout::Portrait);
        QCOMPARE(report.pageSettings().margins, QMarginsF(10, 10, 10, 10));
        QCOMPARE(report.reportTitle(), QString());
        QCOMPARE(report.printerSettings(), printout::PrinterSettings());
    }

    // With their design captions, all components lie inside the margins; each frame is
    // drawn before everything inside it, so that its white fill hides nothing.
    void preparedPageOrderAndMargins()
    {
        const std::optional<printout::PreparedPage> page = report.prepare();
        QVERIFY(page);
        QCOMPARE(page->items.size(), componentCount());
        QCOMPARE(page->paper, QSizeF(215.9, 279.4));
        const QRectF inside(10, 10, 215.9 - 20, 279.4 - 20);
        const QObjectList all = report.findChildren<QObject *>();
        for (int i = 0; i < page->items.size(); ++i) {
            const printout::PageItem &item = page->items[i];
            QVERIFY2(inside.contains(item.box), qPrintable(all[i]->objectName()));
            const QRectF designBox = qobject_cast<ReportLabel *>(all[i]) ? qobject_cast<ReportLabel *>(all[i])->box()
                                                                      : qobject_cast<ReportShape *>(all[i])->box();
            QVERIFY(qAbs(item.box.left() - pxToMm(designBox).left()) < 1e-9);
            if (item.kind != printout::ItemKind::Rectangle)
                continue;
            for (int j = 0; j < page->items.size(); ++j)
                if (j != i && item.box.contains(page->items[j].box))
                    QVERIFY2(j > i, qPrintable(all[j]->objectName() + QStringLiteral(" lies under its frame")));
        }
    }

    // A frame must not hide what lies inside it: drawn, the page shows ink at the rules.
    void framesHideNothing()
    {
        const printout::PreparedPage page = *report.prepare();
        constexpr double DotsPerMm = 200 / 25.4;
        QImage image(qCeil(215.9 * DotsPerMm), qCeil(279.4 * DotsPerMm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        printout::drawPage(painter, page, DotsPerMm);
        painter.end();
        auto inkAt = [&](double xPx, double yPx) {
            const QPoint p(qRound(xPx * MmPerPx * DotsPerMm), qRound(yPx * MmPerPx * DotsPerMm));
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(image.pixel(p + QPoint(0, dy))) < 128)
                    return true;
            return false;
        };
        for (double y : {216.5, 424.5}) {
            QVERIFY(inkAt(200, y));
            QVERIFY(inkAt(560, y));
        }
        QVERIFY(inkAt(300, 592.5)); // the rule above the legend
        QVERIFY(inkAt(64, 250)); // the left edge of the upper right jaw's frame
    }

    void autoSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("cell grows right") << QStringLiteral("QRLabel39") << u16(u"Пб");
        QTest::newRow("cell shrinks to nothing") << QStringLiteral("QRLabel39") << QString();
        QTest::newRow("long expert") << QStringLiteral("QRLabelFio") << u16(u"Константинопольский К.К.");
        QTest::newRow("long title") << QStringLiteral("QRLabel135")
                                    << u16(u"Бюро судебно-медицинской экспертизы Ольтанского края, отдел медико-криминалистический");
        QTest::newRow("short title") << QStringLiteral("QRLabel135") << u16(u"Отдел");
        QTest::newRow("two lines") << QStringLiteral("QRLabAge") << QStringLiteral("4\n40.25");
    }

    // Setting a caption sizes the label to it at 96 dpi: left-aligned labels keep their
    // left edge, the centred title its centre at 398.5 px.
    void autoSize()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        ChartPage fresh;
        auto *label = fresh.findChild<ReportLabel *>(name);
        QVERIFY(label);
        const QRectF before = label->box();
        label->setCaption(caption);
        const QRectF after = label->box();
        QCOMPARE(after.top(), before.top());
        QCOMPARE(after.height(), before.height());
        double widest = 0;
        for (const QString &line : caption.split(u'\n'))
            widest = qMax(widest, ReportLabel::designTextWidth(label->font(), line));
        QCOMPARE(after.width(), widest);
        if (caption.isEmpty())
            QCOMPARE(after.width(), 0.0);
        else
            QVERIFY(after.width() > 0);
        if (label->alignment() & Qt::AlignHCenter)
            QCOMPARE(after.center().x(), 398.5);
        else
            QCOMPARE(after.left(), before.left());
        // At 96 dpi a 14 pt Courier New character is 11 px wide, whatever the screen is.
        if (name == QLatin1String("QRLabelFio"))
            QCOMPARE(after.width(), caption.size() * 11.0);
    }

    // The measure behind auto-size agrees with the design boxes, which were sized for the
    // design captions; the fonts that stand in for Arial and Courier New share their metrics.
    void designCaptionsFitTheirBoxes()
    {
        for (const ReportLabel *label : report.findChildren<ReportLabel *>()) {
            // The title's design box is narrower than its 64 characters at 10 px each.
            if (label == report.titleLabel())
                continue;
            const double width = ReportLabel::designTextWidth(label->font(), label->caption());
            QVERIFY2(qAbs(width - label->box().width()) <= 4,
                     qPrintable(QStringLiteral("%1: %2 px for a box of %3 px")
                                    .arg(label->objectName())
                                    .arg(width)
                                    .arg(label->box().width())));
        }
    }

    void filledTextsStayOnThePage_data()
    {
        const auto longest = [](const char16_t *word) {
            QString text;
            while (text.size() < 259)
                text += u16(word) + u' ';
            return text.left(259);
        };
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("fits"); // on its design line, as it is
        QTest::newRow("short name") << "QRLabelFio" << u16(u"Иванов И.И.") << true;
        QTest::newRow("name up to the margin") << "QRLabelFio" << u16(u"Петров-Водкин П.") << true;
        QTest::newRow("double name") << "QRLabelFio" << u16(u"Константинопольская-Старомонастырская А.В.") << false;
        QTest::newRow("name with quotes") << "QRLabelFio" << u16(u"Сидоров, С.С. \"старший\"") << false;
        QTest::newRow("longest name") << "QRLabelFio" << longest(u"Константинопольская-Старомонастырская") << false;
        QTest::newRow("design title") << "QRLabel135"
                                      << u16(u"Медико - криминалистическое отделение * Ольтанское Zez. Uror IVO") << true;
        QTest::newRow("bureau title") << "QRLabel135"
                                      << u16(u"ГБУЗ «Бюро судебно-медицинской экспертизы Департамента здравоохранения "
                                             u"города Москвы»")
                                      << false;
        QTest::newRow("longest title") << "QRLabel135" << longest(u"Бюро судебно-медицинской экспертизы") << false;
        QTest::newRow("estimate") << "QRLabAge" << u16(u"53,32") << true;
    }

    // A filled-in text that fits keeps its design line exactly; one that does not is
    // wrapped, smaller if need be, inside the margins and clear of everything else on the
    // page, every character of it kept.
    void filledTextsStayOnThePage()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, fits);
        ChartPage fresh;
        auto *label = fresh.findChild<ReportLabel *>(name);
        QVERIFY(label);
        label->setCaption(caption);
        const printout::PreparedPage page = *fresh.prepare();
        const qsizetype index = fresh.findChildren<QObject *>().indexOf(label);
        const printout::PageItem &item = page.items.at(index);
        QVERIFY(fresh.textsNotFitting().isEmpty());

        if (fits) {
            QCOMPARE(item.text, caption);
            QCOMPARE(item.box, pxToMm(label->box()));
            QCOMPARE(item.font.pointSize, label->font().pointSizeF());
            return;
        }
        static const QRegularExpression blanks(QStringLiteral("\\s"));
        QCOMPARE(QString(item.text).remove(blanks), QString(caption).remove(blanks));
        QVERIFY(item.font.pointSize >= printout::SmallestPointSize);
        QVERIFY(item.font.pointSize <= label->font().pointSizeF());
        const QRectF printable = QRectF(10, 10, 215.9 - 20, 279.4 - 20).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        QVERIFY2(printable.contains(item.box), qPrintable(QStringLiteral("%1,%2 %3x%4 mm")
                                                               .arg(item.box.left())
                                                               .arg(item.box.top())
                                                               .arg(item.box.width())
                                                               .arg(item.box.height())));
        for (qsizetype i = 0; i < page.items.size(); ++i) {
            const QRectF shared = page.items[i].box.intersected(item.box);
            if (i != index && page.items[i].kind != printout::ItemKind::Rectangle)
                QVERIFY2(shared.width() * shared.height() < 1e-6,
                         qPrintable(fresh.findChildren<QObject *>().at(i)->objectName()));
        }
        // The wrapped text still lies under its design line's start.
        if (label->alignment() & Qt::AlignHCenter)
            QVERIFY(qAbs(item.box.center().x() - 398.5 * MmPerPx) < 0.01);
        else
            QCOMPARE(item.box.left(), label->box().left() * MmPerPx);
    }

    // A text too long for any size the page allows is still printed whole, smallest, and
    // the page names it as not fitting, with its field.
    void textTooLongForThePageIsNamed()
    {
        ChartPage fresh;
        const QString expert = QString(u16(u"Константинопольская-Старомонастырская ")).repeated(300);
        fresh.expertLabel()->setCaption(expert);
        const printout::PreparedPage page = *fresh.prepare();
        QCOMPARE(fresh.textsNotFitting(), (QList<printout::TextNotFitting>{{u16(u"ЭКСПЕРТ"), expert}}));
        const printout::PageItem &item = page.items.at(fresh.findChildren<QObject *>().indexOf(fresh.expertLabel()));
        QCOMPARE(item.font.pointSize, printout::SmallestPointSize);
        QCOMPARE(QString(item.text).remove(u'\n').remove(u' '), QString(expert).remove(u' '));
        fresh.expertLabel()->setCaption(QStringLiteral("Иванов И.И."));
        fresh.prepare();
        QCOMPARE(fresh.textsNotFitting(), QList<printout::TextNotFitting>());
    }

    // The age keeps to its own line, the legend's rule right below it: a long text is
    // shrunk there, never below the form's smallest size (its 10-point captions), and what
    // still does not fit is cut with an ellipsis; the page names it with its field.
    void ageStaysOnItsLine_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<bool>("whole");
        QTest::newRow("estimate") << u16(u"53,32") << true;
        QTest::newRow("typed, shrunk to fit") << u16(u"около 45 лет, по стертости эмали и пломбам") << true;
        QTest::newRow("typed, too long for its line")
            << u16(u"45 ± 5 лет: по степени стертости эмали и дентина зубов верхней и нижней челюсти, с учетом пломб.")
            << false;
        QTest::newRow("the longest the field holds")
            << QString(u16(u"сорок пять лет ")).repeated(2185).left(32767) << false;
        QTest::newRow("no blank to break at") << QString(300, u'ж') << false;
    }

    void ageStaysOnItsLine()
    {
        QFETCH(QString, age);
        QFETCH(bool, whole);
        ChartPage fresh;
        fresh.ageLabel()->setCaption(age);
        const printout::PreparedPage page = *fresh.prepare();
        const qsizetype index = fresh.findChildren<QObject *>().indexOf(fresh.ageLabel());
        const printout::PageItem &item = page.items.at(index);

        QVERIFY(!item.text.contains(u'\n'));
        QVERIFY(item.font.pointSize >= 10);
        QVERIFY(item.font.pointSize <= 16);
        if (whole) {
            QCOMPARE(item.text, age);
            QVERIFY(fresh.textsNotFitting().isEmpty());
        } else {
            QCOMPARE(item.font.pointSize, 10.0);
            QVERIFY2(item.text.endsWith(u'…'), qPrintable(item.text));
            QVERIFY(item.text.size() > 10);
            QVERIFY(age.startsWith(item.text.chopped(1)));
            QCOMPARE(fresh.textsNotFitting(), (QList<printout::TextNotFitting>{{u16(u"ВОЗРАСТ"), age}}));
        }
        // On the age line, after "ВОЗРАСТ:", above the legend's rule (588 px), and within the
        // right margin as the page draws it: the font unhinted on a 96-dpi page.
        QCOMPARE(item.box.left(), 408 * MmPerPx);
        QVERIFY(item.box.top() >= 560 * MmPerPx - 1e-9);
        QVERIFY2(item.box.bottom() <= 588 * MmPerPx, qPrintable(QString::number(item.box.bottom() / MmPerPx)));
        QImage page96(1, 1, QImage::Format_RGB32);
        page96.setDotsPerMeterX(qRound(96 / 0.0254));
        page96.setDotsPerMeterY(qRound(96 / 0.0254));
        QFont drawn(item.font.family);
        drawn.setPointSizeF(item.font.pointSize);
        drawn.setHintingPreference(QFont::PreferNoHinting);
        const double right = item.box.left() + QFontMetricsF(drawn, &page96).horizontalAdvance(item.text) * MmPerPx;
        QVERIFY2(right <= 215.9 - 10, qPrintable(QString::number(right)));
        for (qsizetype i = 0; i < page.items.size(); ++i) {
            const QRectF shared = page.items[i].box.intersected(item.box);
            if (i != index && page.items[i].kind != printout::ItemKind::Rectangle)
                QVERIFY2(shared.width() * shared.height() < 1e-6,
                         qPrintable(fresh.findChildren<QObject *>().at(i)->objectName()));
        }
        // Its baseline is the design's: a smaller size stands on the same line.
        QFont design(item.font.family);
        design.setPointSizeF(16);
        design.setHintingPreference(QFont::PreferNoHinting);
        const double baseline = item.box.top() + QFontMetricsF(drawn, &page96).ascent() * MmPerPx;
        QVERIFY(qAbs(baseline - (560 + QFontMetricsF(design, &page96).ascent()) * MmPerPx) < 1e-6);
    }

    void preparedPageIsASnapshot()
    {
        ChartPage fresh;
        fresh.ageLabel()->setCaption(QStringLiteral("41"));
        const printout::PreparedPage page = *fresh.prepare();
        fresh.ageLabel()->setCaption(QStringLiteral("55"));
        // The page's items stand in the order of the report's components.
        const qsizetype age = fresh.findChildren<QObject *>().indexOf(fresh.ageLabel());
        QVERIFY(age >= 0);
        QCOMPARE(page.items[age].text, QStringLiteral("41"));
        QCOMPARE(fresh.prepare()->items[age].text, QStringLiteral("55"));
        QVERIFY(!(page == *fresh.prepare()));
    }
};

QTEST_MAIN(TestChartPage)
#include "tst_chartpage.moc"
