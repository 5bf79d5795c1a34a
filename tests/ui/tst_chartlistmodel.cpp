#include <QtTest>

#include "chartlistmodel.h"
#include "testsupport.h"

using chart::ChartKind;
using chartregister::ChartList;
using testsupport::u16;

namespace {

QDateTime utc(int month, int day, int hour)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), Qt::UTC);
}

// Four charts put in out of the order of their ids, so that ties broken by the list's
// own order and ties broken by id come out different. Two were saved at the same moment,
// two have the same date and the same case number, two experts differ only in case, one
// chart has no date and one no moment saved.
ChartList fourCharts()
{
    ChartList charts;
    charts.append(3, ChartKind::PostMortem, u"12-345", u"", QDate(2026, 3, 1), u"Иванов И.И.", 2, utc(6, 1, 9),
                  u"expert1");
    charts.append(1, ChartKind::PostMortem, u"12-345", u"", QDate(2026, 3, 1), u"Петров П.П.", 1, utc(5, 1, 10),
                  u"expert1");
    charts.append(4, ChartKind::AnteMortem, u"7/2026", u"Ёлкина Анна", QDate(2025, 6, 30), u"Петров П.П.", 1,
                  QDateTime(), u"expert2");
    charts.append(2, ChartKind::AnteMortem, u"АМ-9", u"Семенов Пётр", QDate(), u"иванов и.и.", 3, utc(5, 1, 10),
                  u"expert2");
    return charts;
}

// The ids of the charts the model shows, in its order.
QList<qint64> ids(const QAbstractItemModel &model)
{
    QList<qint64> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row, 0).data(ChartListModel::ChartIdRole).toLongLong());
    return shown;
}

} // namespace

// The register window's table without the window: the charts sorted by a column of the
// list's own numbers and texts, and filtered, through the filter model as the table
// sees them.
class TestChartListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The collator takes the locale when the model is made.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void sorts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QList<qint64>>("shown");

        const auto up = Qt::AscendingOrder;
        const auto down = Qt::DescendingOrder;
        // As the window opens: newest first; the two saved at once by id, the one
        // without a moment last.
        QTest::newRow("saved, newest first") << int(ChartListModel::SavedColumn) << down << QList<qint64>{3, 1, 2, 4};
        QTest::newRow("saved, oldest first") << int(ChartListModel::SavedColumn) << up << QList<qint64>{4, 1, 2, 3};
        QTest::newRow("date, no date first") << int(ChartListModel::DateColumn) << up << QList<qint64>{2, 4, 1, 3};
        QTest::newRow("date, latest first") << int(ChartListModel::DateColumn) << down << QList<qint64>{1, 3, 4, 2};
        // Digits before letters; the same case number twice by id.
        QTest::newRow("case number") << int(ChartListModel::CaseNumberColumn) << up << QList<qint64>{1, 3, 4, 2};
        QTest::newRow("case number, down") << int(ChartListModel::CaseNumberColumn) << down
                                           << QList<qint64>{2, 4, 1, 3};
        // No name first; "Ё" among the "Е"s, before "С".
        QTest::newRow("person") << int(ChartListModel::PersonColumn) << up << QList<qint64>{1, 3, 4, 2};
        // Experts who differ only in case are one.
        QTest::newRow("expert") << int(ChartListModel::ExpertColumn) << up << QList<qint64>{2, 3, 1, 4};
        QTest::newRow("expert, down") << int(ChartListModel::ExpertColumn) << down << QList<qint64>{1, 4, 2, 3};
        QTest::newRow("version") << int(ChartListModel::VersionColumn) << up << QList<qint64>{1, 4, 3, 2};
        QTest::newRow("version, down") << int(ChartListModel::VersionColumn) << down << QList<qint64>{2, 3, 1, 4};
        // "Посмертная" before "Прижизненная".
        QTest::newRow("kind") << int(ChartListModel::KindColumn) << up << QList<qint64>{1, 3, 2, 4};
        QTest::newRow("kind, down") << int(ChartListModel::KindColumn) << down << QList<qint64>{2, 4, 1, 3};
        QTest::newRow("no column: the list's order") << -1 << up << QList<qint64>{3, 1, 4, 2};
        QTest::newRow("no column, down") << -1 << down << QList<qint64>{2, 4, 1, 3};
    }

    // Sorted before the charts come, as the window does, and after, as a click on a
    // header does: the same order either way.
    void sorts()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QList<qint64>, shown);
        ChartListModel before;
        ChartFilterModel beforeFilter;
        beforeFilter.setSourceModel(&before);
        beforeFilter.sort(column, order);
        before.setCharts(fourCharts());
        QCOMPARE(ids(beforeFilter), shown);

        ChartListModel after;
        ChartFilterModel afterFilter;
        afterFilter.setSourceModel(&after);
        after.setCharts(fourCharts());
        afterFilter.sort(ChartListModel::SavedColumn, Qt::DescendingOrder);
        afterFilter.sort(column, order);
        QCOMPARE(ids(afterFilter), shown);
        QCOMPARE(ids(after), shown);
    }

    void emptyList()
    {
        ChartListModel list;
        ChartFilterModel filter;
        filter.setSourceModel(&list);
        filter.sort(ChartListModel::SavedColumn, Qt::DescendingOrder);
        list.setCharts(ChartList());
        filter.sort(ChartListModel::CaseNumberColumn, Qt::AscendingOrder);
        filter.setText(QStringLiteral("12"));
        QCOMPARE(filter.rowCount(), 0);
        QCOMPARE(list.rowCount(), 0);
    }

    // The row a view holds on to (its selection, its current row) stays on its chart
    // when the table is sorted by another column.
    void heldRowFollowsItsChart()
    {
        ChartListModel list;
        ChartFilterModel filter;
        filter.setSourceModel(&list);
        filter.sort(ChartListModel::SavedColumn, Qt::DescendingOrder);
        list.setCharts(fourCharts());
        const QPersistentModelIndex held(filter.index(3, ChartListModel::CaseNumberColumn));
        QCOMPARE(held.data(ChartListModel::ChartIdRole).toLongLong(), 4);
        filter.sort(ChartListModel::DateColumn, Qt::AscendingOrder);
        QVERIFY(held.isValid());
        QCOMPARE(held.row(), 1);
        QCOMPARE(held.column(), int(ChartListModel::CaseNumberColumn));
        QCOMPARE(held.data(ChartListModel::ChartIdRole).toLongLong(), 4);
        QCOMPARE(list.chartAt(filter.mapToSource(held).row()).caseNumber, QStringLiteral("7/2026"));
    }

    // The charts that pass keep the table's order, through a sort and through new charts
    // given with the filter set.
    void filtersInOrder()
    {
        ChartListModel list;
        ChartFilterModel filter;
        filter.setSourceModel(&list);
        filter.sort(ChartListModel::SavedColumn, Qt::DescendingOrder);
        list.setCharts(fourCharts());
        filter.setText(QStringLiteral("12-3"));
        QCOMPARE(ids(filter), (QList<qint64>{3, 1}));
        filter.sort(ChartListModel::SavedColumn, Qt::AscendingOrder);
        QCOMPARE(ids(filter), (QList<qint64>{1, 3}));
        filter.setText(u16(u"елкин"));
        QCOMPARE(ids(filter), (QList<qint64>{4}));

        // What passed of the old charts is not what passes of the new.
        ChartList others;
        others.append(6, ChartKind::AnteMortem, u"6", u"Ёлкина Анна", QDate(), u"", 1, utc(7, 1, 7), u"expert1");
        others.append(7, ChartKind::AnteMortem, u"99", u"Ёлкин Иван", QDate(), u"", 1, utc(7, 1, 8), u"expert1");
        others.append(5, ChartKind::PostMortem, u"5", u"", QDate(), u"", 1, utc(7, 1, 9), u"expert1");
        list.setCharts(others);
        QCOMPARE(ids(filter), (QList<qint64>{6, 7}));
        filter.setText(QString());
        QCOMPARE(ids(filter), (QList<qint64>{6, 7, 5}));
    }
};

QTEST_MAIN(TestChartListModel)
#include "tst_chartlistmodel.moc"
