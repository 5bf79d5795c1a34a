#include <QtTest>

#include <QLineEdit>
#include <QRandomGenerator>

#include <array>
#include <cstdio>

#include "autosizelabel.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "focusbutton.h"
#include "testsupport.h"

// A long random walk over the main window as a person drives it: Tab, Shift+Tab, the
// thirteen command keys and mouse clicks on tooth buttons. After every step the cells,
// the age field, the focus and the current tooth are checked against a model kept here,
// whose estimate is computed from its own copy of the coefficient table.
//
// QUARNELIS_RANDOMWALK_SEED and QUARNELIS_RANDOMWALK_STEPS replay one failing walk.

namespace {

constexpr int Teeth = 32;
constexpr int Rows = 3;

// [quadrant][position 1..7][column]: "A", "B", "C", crown/filling/caries, any other mark.
// Position 8 has no row: a mark on a wisdom tooth adds nothing.
constexpr double Coefficient[4][7][5] = {
    {{-1.66, -0.53, -0.43, 1.20, 2.71},
     {0.53, -0.69, 2.40, -1.18, 0.44},
     {-0.54, -0.46, -0.34, 1.51, 1.30},
     {-0.44, -0.91, 1.89, 0.55, 0.40},
     {-0.52, -0.49, 1.88, 0.59, 0.25},
     {-1.12, 0.23, 2.10, -0.33, 0.74},
     {-1.24, -0.76, 1.17, 1.24, 1.38}},
    {{0.61, 0.22, 0.27, 1.48, -3.45},
     {0.03, -0.36, 1.27, 0.50, -1.95},
     {0.35, -0.45, 0.39, -1.62, 1.10},
     {0.34, -1.14, 1.33, 0.57, -0.77},
     {-1.48, -0.65, -0.94, 1.38, 1.54},
     {-0.97, 2.50, 1.72, -1.21, 0.04},
     {-0.11, 0.24, 1.49, -1.50, 0.94}},
    {{1.01, -0.06, 2.69, -0.93, -1.34},
     {-0.55, 0.56, -0.34, 0.36, -0.05},
     {-0.95, -0.71, -0.64, 1.41, 3.11},
     {-0.58, 0.04, 1.19, -0.66, 0.76},
     {-1.05, 0.13, -0.07, 0.33, 0.67},
     {-0.42, 0.14, 1.02, -1.23, 1.08},
     {-2.47, -0.54, 2.70, -0.30, 3.31}},
    {{-2.33, -0.34, 0.11, 2.34, 5.51},
     {-1.03, 0.18, 0.28, -1.76, 2.54},
     {-1.43, -0.34, 0.16, 2.27, 2.30},
     {-1.54, -0.42, 1.08, 0.42, 0.53},
     {-0.45, 0.86, 2.88, -0.89, 0.64},
     {-0.03, 0.66, -1.36, 0.02, -0.01},
     {-0.74, -1.05, 1.95, 0.73, 0.38}},
};

struct KeyCommand {
    Qt::Key key;
    const char16_t *code;
    int row;
    int column; // of the coefficient table
};

// The grey crown is a Latin K and a Cyrillic es; caries is the Cyrillic Ka alone.
const std::array<KeyCommand, 13> Commands{{
    {Qt::Key_F1, u"A", 0, 0},
    {Qt::Key_F2, u"B", 0, 1},
    {Qt::Key_F3, u"C", 0, 2},
    {Qt::Key_F4, u"\u0421\u043A", 0, 4},
    {Qt::Key_F5, u"K\u0441", 0, 3},
    {Qt::Key_F6, u"\u041A\u0436", 0, 3},
    {Qt::Key_F7, u"\u0424", 0, 4},
    {Qt::Key_F8, u"\u041F\u043B", 0, 4},
    {Qt::Key_F9, u"\u041A\u0440", 0, 4},
    {Qt::Key_F10, u"\u041E", 0, 4},
    {Qt::Key_F11, u"\u041F\u0431", 1, 3},
    {Qt::Key_F12, u"\u041A", 2, 3},
    {Qt::Key_Insert, u"\u041E\u0443", 0, 4},
}};

// What the chart holds, as this test believes it: per cell the index of the command whose
// code stands there, or -1.
struct Model {
    std::array<int, Teeth * Rows> cells;
    int focus = 0;       // 0..31 a tooth button, 32 the age field
    int current = 0;     // the tooth the commands act on
    bool marked = false; // the age field keeps its "0" until the first command

    Model() { cells.fill(-1); }

    double estimate() const
    {
        double sum = 0.0;
        for (int q = 0; q < 4; ++q)
            for (int p = 0; p < 7; ++p)
                for (int r = 0; r < Rows; ++r) {
                    const int command = cells[(q * 8 + p) * Rows + r];
                    if (command >= 0)
                        sum += Coefficient[q][p][Commands[command].column];
                }
        return sum + 38.78;
    }

    QString ageText(QChar separator) const
    {
        if (!marked)
            return QStringLiteral("0");
        // 15 significant digits: the estimate of any chart lies far from both ends of
        // fixed notation, and no sum of these two-decimal values is a decimal tie.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", estimate());
        QString text = QString::fromLatin1(buffer);
        text.replace(QLatin1Char('.'), separator);
        return text;
    }
};

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class TestRandomWalk : public QObject
{
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QLocale>("locale");
        const int steps = envNumber("QUARNELIS_RANDOMWALK_STEPS", 4000);
        QTest::addColumn<int>("steps");
        if (qEnvironmentVariableIsSet("QUARNELIS_RANDOMWALK_SEED")) {
            const auto seed = quint32(envNumber("QUARNELIS_RANDOMWALK_SEED", 0));
            QTest::addRow("seed %u", seed) << seed << QLocale::c() << steps;
            QTest::addRow("seed %u, comma", seed) << seed << QLocale(QLocale::Russian, QLocale::Russia) << steps;
            return;
        }
        QTest::newRow("seed 1") << quint32(1) << QLocale::c() << steps;
        QTest::newRow("seed 20261216") << quint32(20261216) << QLocale::c() << steps;
        QTest::newRow("seed 77, comma") << quint32(77) << QLocale(QLocale::Russian, QLocale::Russia) << steps;
    }

    void walk()
    {
        QFETCH(quint32, seed);
        QFETCH(QLocale, locale);
        QFETCH(int, steps);

        QLocale::setDefault(locale);
        qputenv("XDG_CONFIG_DIRS", QByteArray("/nonexistent-quarnelis-test"));
        ChartPage page;
        ChartWindow window(&page);
        window.show();
        QVERIFY(testsupport::activate(&window));

        std::array<FocusButton *, Teeth> buttons{};
        for (int tooth = 0; tooth < Teeth; ++tooth) {
            buttons[tooth] = window.findChild<FocusButton *>(QStringLiteral("tooth%1").arg(chart::fdiNumber(tooth)));
            QVERIFY(buttons[tooth]);
        }
        auto widgetAt = [&](int focus) -> QWidget * {
            return focus < Teeth ? static_cast<QWidget *>(buttons[focus]) : window.ageField();
        };

        Model model;
        QRandomGenerator random(seed);
        QStringList trail; // the last steps, for the failure message
        const QChar separator = locale.decimalPoint().at(0);

        for (int step = 0; step < steps; ++step) {
            QString action;
            QWidget *target = QApplication::focusWidget();
            const int choice = int(random.bounded(100));
            if (choice < 15) {
                action = QStringLiteral("Tab");
                QTest::keyClick(target, Qt::Key_Tab);
                model.focus = (model.focus + 1) % (Teeth + 1);
            } else if (choice < 30) {
                action = QStringLiteral("Shift+Tab");
                QTest::keyClick(target, Qt::Key_Tab, Qt::ShiftModifier);
                model.focus = (model.focus + Teeth) % (Teeth + 1);
            } else if (choice < 45) {
                const int tooth = int(random.bounded(Teeth));
                action = QStringLiteral("click tooth %1").arg(tooth);
                QTest::mouseClick(buttons[tooth], Qt::LeftButton);
                model.focus = tooth;
            } else {
                const int index = int(random.bounded(int(Commands.size())));
                const KeyCommand &command = Commands[index];
                action = QKeySequence(command.key).toString();
                QTest::keyClick(target, command.key);
                int &cell = model.cells[model.current * Rows + command.row];
                cell = cell == index ? -1 : index;
                model.marked = true;
            }
            if (model.focus < Teeth)
                model.current = model.focus;

            trail.append(action);
            if (trail.size() > 12)
                trail.removeFirst();
            const QByteArray where = QStringLiteral("seed %1, step %2 of %3, last steps: %4")
                                         .arg(seed)
                                         .arg(step)
                                         .arg(steps)
                                         .arg(trail.join(QStringLiteral(", ")))
                                         .toUtf8();

            QVERIFY2(QApplication::focusWidget() == widgetAt(model.focus),
                     QByteArray("focus is not where Tab and the clicks put it; " + where).constData());
            QVERIFY2(window.currentTooth() == model.current,
                     QByteArray("current tooth " + QByteArray::number(window.currentTooth()) + ", expected "
                                + QByteArray::number(model.current) + "; " + where)
                         .constData());
            for (int i = 0; i < Teeth * Rows; ++i) {
                const QString expected = model.cells[i] < 0 ? QString() : QString::fromUtf16(Commands[model.cells[i]].code);
                const QString actual = window.toothCells()[i]->caption();
                QVERIFY2(actual == expected, QStringLiteral("tooth %1 row %2 reads '%3', expected '%4'; ")
                                                 .arg(i / Rows)
                                                 .arg(i % Rows)
                                                 .arg(actual, expected)
                                                 .toUtf8()
                                                 .append(where)
                                                 .constData());
            }
            const QString age = window.ageField()->text();
            const QString expectedAge = model.ageText(separator);
            QVERIFY2(age == expectedAge,
                     QStringLiteral("age field '%1', expected '%2'; ").arg(age, expectedAge).toUtf8().append(where).constData());
        }
    }
};

QTEST_MAIN(TestRandomWalk)
#include "tst_randomwalk.moc"
