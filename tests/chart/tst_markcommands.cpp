#include <QtTest>

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>

#include "markcommands.h"

using namespace chart;

// The table of marking commands against itself and against the README, whose list of
// keys is written by hand for its readers.
class TestMarkCommands : public QObject
{
    Q_OBJECT

private slots:
    // Two rows with one key would make the key ambiguous, two with one code the chart file.
    void rowsAreDistinct()
    {
        QSet<QString> ids, codes;
        QSet<int> keys;
        for (const MarkCommand &command : markCommands()) {
            ids.insert(QLatin1StringView(command.id));
            codes.insert(command.code.toString());
            keys.insert(int(command.key));
            QVERIFY2(command.ageCategory >= 0 && command.ageCategory <= 4, command.id);
        }
        QCOMPARE(ids.size(), qsizetype(markCommands().size()));
        QCOMPARE(codes.size(), qsizetype(markCommands().size()));
        QCOMPARE(keys.size(), qsizetype(markCommands().size()));
    }

    // "F1 `A`, F2 `B`, … Ins `Оу`": the README's keys and codes, in the table's order.
    void readmeListsTheKeys()
    {
        QFile readme(QStringLiteral(":/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const qsizetype start = text.indexOf(QStringLiteral("**F1 … F12** and **Ins** toggle a mark"));
        QVERIFY2(start >= 0, "the README's paragraph on the command keys");
        const qsizetype end = text.indexOf(QStringLiteral("The same key again"), start);
        QVERIFY(end > start);
        const QString paragraph = text.mid(start, end - start).simplified();

        QStringList listed;
        static const QRegularExpression pair(QStringLiteral("\\b(F\\d+|Ins) `([^`]+)`"));
        for (const QRegularExpressionMatch &match : pair.globalMatch(paragraph))
            listed << match.captured(1) + u' ' + match.captured(2);
        QStringList table;
        for (const MarkCommand &command : markCommands())
            table << QKeySequence(command.key).toString(QKeySequence::PortableText) + u' ' + command.code.toString();
        QCOMPARE(listed, table);
    }
};

QTEST_MAIN(TestMarkCommands)
#include "tst_markcommands.moc"
