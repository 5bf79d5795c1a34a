#include <QtTest>

#include "chartregister.h"
#include "registertesting.h"

using namespace chartregister;
using namespace registertesting;

namespace {
QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}
} // namespace

// The server stops while a register is open on it (on a cluster of this test's own):
// every call then says so plainly and saves nothing, and once the server is back the
// same register works again, without being opened anew.
class TestRegisterReconnect : public QObject
{
    Q_OBJECT

private slots:
    void serverGoneAndBack()
    {
        QString whyNot;
        const Cluster cluster = Cluster::fromEnvironment("QUARNELIS_PG_CLUSTER", &whyNot);
        QVERIFY2(cluster.isValid(), qPrintable(whyNot));
        ChartRegister reg;
        const Result opened = reg.open(cluster.login(QStringLiteral("expert1")));
        QVERIFY2(opened.ok(), qPrintable(opened.message));
        const SaveResult created = reg.saveNewChart(smallRecord(QStringLiteral("restart-1"), QStringLiteral("30")));
        QVERIFY2(created.ok(), qPrintable(created.message));

        const QString paused = runClusterScript(QStringLiteral("pause"), cluster);
        QVERIFY2(paused.isEmpty(), qPrintable(paused));
        const auto resume = qScopeGuard([&cluster] { runClusterScript(QStringLiteral("resume"), cluster); });

        // The call that finds the connection lost, and the next, which finds no server.
        const ListResult lost = reg.listCharts();
        QCOMPARE(lost.error, Error::ServerGone);
        QVERIFY2(lost.message.startsWith(u16(u"Список карт картотеки не получен: нет связи с сервером картотеки")),
                 qPrintable(lost.message));
        QVERIFY2(lost.message.contains(u16(u"подключится к нему снова")), qPrintable(lost.message));
        QVERIFY(reg.isOpen());
        const SaveResult notSaved = reg.saveVersion(created.chartId, 1, smallRecord(QStringLiteral("restart-1"), QStringLiteral("31")));
        QCOMPARE(notSaved.error, Error::ServerGone);
        QVERIFY2(notSaved.message.startsWith(u16(u"Карта не сохранена в картотеку: сервер картотеки")), qPrintable(notSaved.message));
        QCOMPARE(reg.reconnect().error, Error::ServerGone);
        QVERIFY(reg.isOpen());

        const QString resumed = runClusterScript(QStringLiteral("resume"), cluster);
        QVERIFY2(resumed.isEmpty(), qPrintable(resumed));
        const SaveResult saved = reg.saveVersion(created.chartId, 1, smallRecord(QStringLiteral("restart-1"), QStringLiteral("31")));
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        QCOMPARE(saved.saved.version, 2);
        const HistoryResult history = reg.history(created.chartId);
        QVERIFY2(history.ok(), qPrintable(history.message));
        QCOMPARE(history.versions.size(), 2);
        const LoadResult loaded = reg.loadChart(created.chartId);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QCOMPARE(loaded.record.age, QStringLiteral("31"));
    }
};

QTEST_GUILESS_MAIN(TestRegisterReconnect)
#include "tst_registerreconnect.moc"
