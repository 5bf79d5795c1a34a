#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QProgressBar>
#include <QScreen>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <stdexcept>

#include "autosizelabel.h"
#include "chartpage.h"
#include "chartwindow.h"
#include "chartwindowtesting.h"
#include "focusbutton.h"
#include "fulldisk.h"
#include "markcommands.h"
#include "messagebox.h"
#include "pagefile.h"
#include "programhooks.h"
#include "reportlabel.h"
#include "reportpreview.h"
#include "reporttesting.h"
#ifdef Q_OS_WIN
#include "registrytesting.h"
#endif

using namespace reporttesting;

// The print command driven through the real main window: teeth marked as a user marks
// them, the page taken from the preview window that the command opens.
class TestPrintCommand : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir configDir;
    QTemporaryDir work;
    std::unique_ptr<ChartPage> report;
    std::unique_ptr<ChartWindow> window;
    std::function<void(ReportPreview *)> onPreview;
    QList<printout::PreparedPage> shown;
    QStringList messages;
    bool answerWarnings = true;
    // Set in init() and ended in cleanup(), before it checks that no hook is left.
    std::optional<Report::PreviewHook::Scoped> previewHook;
    std::optional<MessageBoxHook::Scoped> messageHook;

    // Each component of the form prints as one item, filled or empty, so a page with
    // fewer has lost one.
    qsizetype componentsOfForm() const { return report->findChildren<QObject *>().size(); }

    // A message as its box shows it.
    static QStringList shownAs(const QString &message) { return {messageBoxText(message)}; }

    QString settingsFile() const { return configDir.filePath(QStringLiteral("Velkor/Quarnelis.conf")); }

    // Why the settings cannot be stored here, or nothing when they can.
    static const char *whyNoSettings()
    {
#ifdef Q_OS_WIN
        if (!registrytesting::underWine())
            return registrytesting::NotUnderWine;
#endif
        return nullptr;
    }

    // The settings where the program reads them: the registry key on Windows, the
    // settings file elsewhere. False when they could not be written.
    bool storeTitle(const QString &title)
    {
#ifdef Q_OS_WIN
        return registrytesting::writeKey({{QStringLiteral("Title"), title}});
#else
        QDir().mkpath(configDir.filePath(QStringLiteral("Velkor")));
        QFile file(settingsFile());
        const QByteArray content = "[General]\nTitle=" + title.toUtf8() + "\n";
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
#endif
    }

    void removeStoredSettings()
    {
#ifdef Q_OS_WIN
        registrytesting::removeKey();
#else
        QFile::remove(settingsFile());
#endif
    }

    const chart::MarkCommand &command(QStringView code) const
    {
        for (const chart::MarkCommand &c : chart::markCommands())
            if (c.code == code)
                return c;
        qFatal("no command for this code");
        return chart::markCommands().front();
    }

    void mark(int tooth, const QString &code)
    {
        auto *button = window->findChild<FocusButton *>(QStringLiteral("tooth%1").arg(chart::fdiNumber(tooth)));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(window->currentTooth(), tooth);
        window->runMarkCommand(command(code));
    }

    // Presses "Печать"; the preview shows its page to the hook, which then closes it.
    printout::PreparedPage print()
    {
        const qsizetype before = shown.size();
        window->openPrintPreview();
        if (shown.size() != before + 1)
            return {};
        return shown.last();
    }

    static QString textAt(const printout::PreparedPage &page, int leftPx, int topPx)
    {
        for (const printout::PageItem &item : page.items)
            if (item.kind == printout::ItemKind::Text && qAbs(item.box.left() - leftPx * MmPerPx) < 0.01
                && qAbs(item.box.top() - topPx * MmPerPx) < 0.01)
                return item.text;
        return QStringLiteral("<no label here>");
    }

    static QString cellOnPage(const printout::PreparedPage &page, int tooth, int row)
    {
        return textAt(page, cellLeftPx(tooth), cellTopPx(tooth, row));
    }

    // The words of the PDF of the page that the preview window saves.
    PdfWords pdfOfPage(const QString &name)
    {
        const QString pdf = work.filePath(name);
        onPreview = [pdf](ReportPreview *preview) {
            QCOMPARE(preview->saveAs(pdf, ReportPreview::SaveFormat::Pdf), QString());
            preview->close();
        };
        window->openPrintPreview();
        if (qEnvironmentVariableIsSet("QUARNELIS_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("QUARNELIS_KEEP_PDF"));
        return readPdfWords(pdf);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(configDir.isValid());
        QVERIFY(work.isValid());
        // The settings are looked up under these directories; set once, before anything reads them.
        qputenv("XDG_CONFIG_DIRS", configDir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", configDir.filePath(QStringLiteral("home")).toUtf8());
        QLocale::setDefault(QLocale::c());
    }

    void cleanupTestCase() { removeStoredSettings(); }

    void init()
    {
        removeStoredSettings();
        onPreview = {};
        shown.clear();
        messages.clear();
        // A message is read and answered OK (going on past a warning); a question no test
        // expects is answered "Нет" and shows among the messages. No box waits for a person.
        answerWarnings = true;
        previewHook.emplace([this](ReportPreview *preview) {
            shown.append(preview->pages().value(0));
            if (onPreview)
                onPreview(preview);
            // A check that failed in the hook leaves the window open; it must not wait.
            if (preview->isVisible())
                preview->close();
        });
        messageHook.emplace([this](MessageBoxKind kind, const QString &caption, const QString &text) {
            if (kind == MessageBoxKind::Question) {
                messages.append(caption + u'|' + text);
                return false;
            }
            messages.append(text);
            return kind != MessageBoxKind::WarningOrBack || answerWarnings;
        });
        QVERIFY(testsupport::openChartWindow(report, window));
    }

    void cleanup()
    {
        window.reset();
        report.reset();
        messageHook.reset();
        previewHook.reset();
        QCOMPARE(ReportPreview::liveCount(), 0);
        const QStringList left = testsupport::programHooksLeft();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // The filled page as a PDF: every text where the page's tables put it, within half a
    // millimetre, on one Letter page.
    void filledPageLandsWhereTheTablesPutIt()
    {
        struct Marked {
            int tooth;
            QString code;
            int row;
        };
        const QList<Marked> marks = {
            {2, u16(u"A"), 0},   {2, u16(u"Пб"), 1}, // upper right jaw
            {12, u16(u"К"), 2},  {13, u16(u"Ск"), 0}, // lower right jaw
            {18, u16(u"Kс"), 0}, {21, u16(u"Пб"), 1}, {23, u16(u"К"), 2}, // upper left jaw
            {31, u16(u"О"), 0},  {24, u16(u"Пб"), 1}, {24, u16(u"К"), 2}, // lower left jaw
        };
        for (const Marked &m : marks)
            mark(m.tooth, m.code);
        const QString age = window->ageField()->text();
        QVERIFY(age != QLatin1String("0"));
        window->expertBox()->setEditText(u16(u"Иванов И.И."));

        QUARNELIS_REQUIRE_PDF_READER();
        const PdfWords pdf = pdfOfPage(QStringLiteral("filled.pdf"));
        QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
        QCOMPARE(pdf.pages, 1);
        QVERIFY(qAbs(pdf.pageWidth - 215.9) < 0.5);
        QVERIFY(qAbs(pdf.pageHeight - 279.4) < 0.5);

        auto expectWord = [&pdf](const QString &text, double leftPx, double topPx) {
            const double left = leftPx * MmPerPx, top = topPx * MmPerPx;
            for (const Word &w : pdf.words)
                if (w.text == text && qAbs(w.left - left) <= 0.5 && qAbs(w.top - top) <= 0.5)
                    return true;
            QStringList nearby;
            for (const Word &w : pdf.words)
                if (w.text == text)
                    nearby.append(QStringLiteral("(%1, %2)").arg(w.left).arg(w.top));
            qWarning("%s expected at (%.2f, %.2f) mm, found at %s", qPrintable(text), left, top,
                     qPrintable(nearby.join(u' ')));
            return false;
        };
        QVERIFY(expectWord(u16(u"ЗУБНАЯ"), 216, 72));
        QVERIFY(expectWord(u16(u"Приложение"), 328, 104));
        QVERIFY(expectWord(u16(u"к"), 248, 128));
        QVERIFY(expectWord(u16(u"ПРАВАЯ"), 104, 168));
        QVERIFY(expectWord(u16(u"ЛЕВАЯ"), 456, 168));
        QVERIFY(expectWord(u16(u"ПРАВАЯ"), 104, 376));
        QVERIFY(expectWord(u16(u"ЛЕВАЯ"), 456, 376));
        for (const Marked &m : marks)
            QVERIFY2(expectWord(m.code, cellLeftPx(m.tooth), cellTopPx(m.tooth, m.row)),
                     qPrintable(QStringLiteral("tooth %1 row %2").arg(m.tooth).arg(m.row)));
        QVERIFY(expectWord(u16(u"ВОЗРАСТ:"), 288, 560));
        QVERIFY(expectWord(age, 408, 560));
        QVERIFY(expectWord(u16(u"Судебно-медицинский"), 64, 864));
        QVERIFY(expectWord(u16(u"Иванов"), 592, 864));
        QVERIFY(expectWord(u16(u"Условные"), 288, 600));
        QVERIFY(expectWord(u16(u"Оу"), 376, 632));
        QVERIFY(expectWord(u16(u"О"), 64, 800));

        // The title line stays centred on 105.4 mm.
        double titleLeft = 1e9, titleRight = -1e9;
        for (const Word &w : pdf.words)
            if (qAbs(w.top - 48 * MmPerPx) <= 0.5) {
                titleLeft = qMin(titleLeft, w.left);
                titleRight = qMax(titleRight, w.right);
            }
        QVERIFY(titleRight > titleLeft);
        QVERIFY2(qAbs((titleLeft + titleRight) / 2 - 105.4) <= 0.5,
                 qPrintable(QStringLiteral("title centred on %1 mm").arg((titleLeft + titleRight) / 2)));

        // No design caption reaches the page: not "Fio", and no cell that was not marked.
        for (const Word &w : pdf.words) {
            QVERIFY(w.text != QLatin1String("Fio"));
            for (int tooth = 0; tooth < 32; ++tooth)
                for (int row = 0; row < 3; ++row) {
                    const bool marked = std::any_of(marks.begin(), marks.end(), [&](const Marked &m) {
                        return m.tooth == tooth && m.row == row;
                    });
                    if (!marked && qAbs(w.left - cellLeftPx(tooth) * MmPerPx) < 2
                        && qAbs(w.top - cellTopPx(tooth, row) * MmPerPx) < 2)
                        QFAIL(qPrintable(QStringLiteral("\"%1\" printed in the empty cell of tooth %2 row %3")
                                             .arg(w.text).arg(tooth).arg(row)));
                }
        }
        // Every text lies inside the 10 mm margins.
        for (const Word &w : pdf.words)
            QVERIFY2(w.left >= 10 && w.right <= 215.9 - 10 && w.top >= 10 && w.bottom <= 279.4 - 10,
                     qPrintable(w.text));
    }

    void longTextsPrintWhole_data()
    {
        const auto longest = [](const char16_t *word) {
            QString text;
            while (text.size() < 259)
                text += u16(word) + u' ';
            return text.left(259).trimmed();
        };
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expert");
        QTest::addColumn<QString>("age");
        QTest::newRow("a bureau's title and a double name")
            << u16(u"ГБУЗ «Бюро судебно-медицинской экспертизы Департамента здравоохранения города Москвы»")
            << u16(u"Константинопольская-Старомонастырская А.В.")
            << u16(u"около 45 лет, по стертости эмали и пломбам");
        QTest::newRow("the longest the settings allow")
            << longest(u"Бюро судебно-медицинской экспертизы") << longest(u"Сидоров, С.С. \"старший\"")
            << u16(u"53,32");
    }

    // The title, the expert and an age typed by hand, each longer than its line (the age
    // shrunk on it): the PDF holds every character of each, in order, inside the margins.
    void longTextsPrintWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, expert);
        QFETCH(QString, age);
        storeTitle(title);
        window->expertBox()->setEditText(expert);
        window->ageField()->setText(age);
        QStringList notFitting{QStringLiteral("<not shown>")};
        const QString pdfName = work.filePath(QStringLiteral("long.pdf"));
        onPreview = [&](ReportPreview *preview) {
            notFitting = {preview->notFittingText()};
            QCOMPARE(preview->saveAs(pdfName, ReportPreview::SaveFormat::Pdf), QString());
            preview->close();
        };
        const printout::PreparedPage page = print();
        QCOMPARE(notFitting, QStringList{QString()});
        QCOMPARE(messages, QStringList());

        QUARNELIS_REQUIRE_PDF_READER();
        const PdfWords pdf = readPdfWords(pdfName);
        QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
        static const QRegularExpression blanks(QStringLiteral("\\s"));
        for (const QString &text : {title, expert, age}) {
            const auto item = std::find_if(page.items.begin(), page.items.end(), [&](const printout::PageItem &i) {
                return QString(i.text).remove(blanks) == QString(text).remove(blanks);
            });
            QVERIFY2(item != page.items.end(), qPrintable(text));
            QList<Word> inside;
            for (const Word &w : pdf.words)
                if (item->box.adjusted(-1, -1, 1, 1).contains(QRectF(w.left, w.top, w.right - w.left, w.bottom - w.top)))
                    inside.append(w);
            std::stable_sort(inside.begin(), inside.end(), [](const Word &a, const Word &b) {
                return qAbs(a.top - b.top) > 0.5 ? a.top < b.top : a.left < b.left;
            });
            QString printed, where;
            for (const Word &w : inside) {
                printed += w.text;
                where += QStringLiteral("%1 (%2, %3-%4) ").arg(w.text).arg(w.left).arg(w.top).arg(w.bottom);
            }
            QVERIFY2(printed == QString(text).remove(blanks), qPrintable(where));
        }
        for (const Word &w : pdf.words)
            QVERIFY2(w.left >= 10 && w.right <= 215.9 - 10 && w.top >= 10 && w.bottom <= 279.4 - 10,
                     qPrintable(w.text));
    }

    // A text too long for the page even in the smallest size: the preview names it
    // (shortened, and never widening the window), and says so again before it saves, with
    // a way back.
    // A page file loaded in its place has its own texts: the warning goes with the page.
    void textNotFittingIsToldBeforeSaving()
    {
        const QString age = QString(u16(u"сорок пять лет ")).repeated(60).trimmed();
        window->ageField()->setText(age);
        const QString pdfName = work.filePath(QStringLiteral("crowded.pdf"));
        const QString pageFile = work.filePath(QStringLiteral("plain.qrp"));
        QCOMPARE(printout::writePageFile(pageFile, {printout::PreparedPage{QSizeF(215.9, 279.4), {}}}), QString());
        QStringList saveNames{pdfName, work.filePath(QStringLiteral("plain.pdf"))};
        const SaveDialogHook::Scoped save(
            [&](const QString &, const QString &) { return SaveName{saveNames.value(0), 0}; });
        const OpenDialogHook::Scoped open([&](const QString &, const QString &) { return pageFile; });
        QString shownInPreview, shownAfterLoading;
        bool statusBarNamesIt = false;
        bool savedAfterGoingBack = true;
        onPreview = [&](ReportPreview *preview) {
            shownInPreview = preview->notFittingText();
            // However long the text, the window stays on the screen.
            QVERIFY2(preview->frameGeometry().width() <= preview->screen()->availableGeometry().width(),
                     qPrintable(QString::number(preview->frameGeometry().width())));
            // "Отмена" on the warning goes back: nothing is saved.
            answerWarnings = false;
            QCOMPARE(preview->save(), QString());
            savedAfterGoingBack = QFile::exists(pdfName);
            answerWarnings = true;
            QCOMPARE(preview->save(), QString());
            saveNames.removeFirst();
            QCOMPARE(preview->load(), QString());
            shownAfterLoading = preview->notFittingText();
            statusBarNamesIt = !preview->findChild<QLabel *>(QStringLiteral("notFitting"))->isHidden();
            QCOMPARE(preview->save(), QString());
            preview->close();
        };
        print();
        QVERIFY2(shownInPreview.contains(u16(u"ВОЗРАСТ «") + age.left(99) + u'…'), qPrintable(shownInPreview));
        QVERIFY(!savedAfterGoingBack);
        QCOMPARE(messages, shownAs(shownInPreview) + shownAs(shownInPreview));
        QVERIFY(QFile::exists(pdfName));
        QCOMPARE(shownAfterLoading, QString());
        QVERIFY(!statusBarNamesIt);
    }

    // On a full disk each format fails with a message, over an existing file or under a
    // new name, after the one question: the old file byte for byte, no file left over,
    // the preview as it was.
    void saveOnAFullDisk_data()
    {
        using Format = ReportPreview::SaveFormat;
        QTest::addColumn<Format>("format");
        QTest::addColumn<bool>("replacing");
        for (const Format format : {Format::Pdf, Format::Text, Format::PageFile}) {
            const QString type = ReportPreview::saveTypes()[int(format)].suffix;
            QTest::addRow("%s over an existing file", qPrintable(type)) << format << true;
            QTest::addRow("%s under a new name", qPrintable(type)) << format << false;
        }
    }

    void saveOnAFullDisk()
    {
        QFETCH(ReportPreview::SaveFormat, format);
        QFETCH(bool, replacing);
        QString whyNot;
        const QString folder = testsupport::FullDisk::folder(&whyNot);
        QVERIFY2(!folder.isEmpty(), qPrintable(whyNot));
        const QString typed = folder + u16(u"/акт");
        const QString file = typed + ReportPreview::saveTypes()[int(format)].suffix;
        const QByteArray old = QByteArray("an earlier page, kept whole\n").repeated(50);
        if (replacing)
            QVERIFY(testsupport::FullDisk::put(file, old));
        QVERIFY2(testsupport::FullDisk::fill(folder), "the disk never filled");
        const QStringList before = testsupport::FullDisk::entries(folder);

        QStringList questions;
        const MessageBoxHook::Scoped boxes([&](MessageBoxKind kind, const QString &caption, const QString &text) {
            if (kind == MessageBoxKind::Question)
                questions.append(caption + u'|' + text);
            else
                messages.append(text);
            return true;
        });
        const SaveDialogHook::Scoped save(
            [&](const QString &, const QString &) { return SaveName{typed, int(format)}; });
        QString error;
        onPreview = [&](ReportPreview *preview) {
            const QList<printout::PreparedPage> pages = preview->pages();
            const QString status = preview->statusText();
            error = preview->save();
            QCOMPARE(preview->pages(), pages);
            QCOMPARE(preview->statusText(), status);
            preview->close();
        };
        print();

        QCOMPARE(questions.size(), replacing ? 1 : 0);
        if (replacing)
            QVERIFY2(questions[0].startsWith(u16(u"ЗУБНАЯ ФОРМУЛА|Файл «") + QDir::toNativeSeparators(file)),
                     qPrintable(questions[0]));
        QCOMPARE(messages, shownAs(error));
        QVERIFY2(error.startsWith(u16(u"Страница не сохранена в файл «") + QDir::toNativeSeparators(file)),
                 qPrintable(error));
        QVERIFY2(error.contains(u16(u"нет свободного места")), qPrintable(error));
        QCOMPARE(testsupport::FullDisk::entries(folder), before);
        if (replacing) {
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), old);
        }
    }

    // Printed to a file, the page is saved as every file is: on a full disk the PDF that
    // was there stays whole.
    void printToFileOnAFullDisk()
    {
        QString whyNot;
        const QString folder = testsupport::FullDisk::folder(&whyNot);
        QVERIFY2(!folder.isEmpty(), qPrintable(whyNot));
        const QString file = folder + QStringLiteral("/printed.pdf");
        const QByteArray old = QByteArray("%PDF-1.4 an earlier print\n").repeated(40);
        QVERIFY(testsupport::FullDisk::put(file, old));
        QVERIFY2(testsupport::FullDisk::fill(folder), "the disk never filled");
        const QStringList before = testsupport::FullDisk::entries(folder);
        const ReportPreview::PrinterSetupHook::Scoped setup([&file](printout::PrinterSettings &settings) {
            settings.outputFileName = file;
            return true;
        });
        // "Да" to printing over the earlier print; the other boxes as every test has them.
        const MessageBoxHook::Scoped boxes([this](MessageBoxKind kind, const QString &, const QString &text) {
            if (kind == MessageBoxKind::Question)
                return true;
            messages.append(text);
            return kind != MessageBoxKind::WarningOrBack || answerWarnings;
        });
        QString error;
        onPreview = [&error](ReportPreview *preview) {
            QCOMPARE(preview->printerSetup(), QString());
            error = preview->print();
            preview->close();
        };
        print();
        report->setPrinterSettings({});
        QCOMPARE(messages, shownAs(error));
        QVERIFY2(error.contains(u16(u"нет свободного места")), qPrintable(error));
        QCOMPARE(testsupport::FullDisk::entries(folder), before);
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
    }

    // A print to a file over one that is there asks first, as a save does: "Нет" keeps
    // the file as it was, "Да" prints over it.
    void printToFileOverAFileAsks_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("Нет") << false;
        QTest::newRow("Да") << true;
    }
    void printToFileOverAFileAsks()
    {
        QFETCH(bool, replace);
        const QString file = work.filePath(u16(u"акт.pdf"));
        const QByteArray old("not a print of this page");
        {
            QFile earlier(file);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            QCOMPARE(earlier.write(old), old.size());
        }
        QStringList questions;
        const MessageBoxHook::Scoped boxes([&](MessageBoxKind kind, const QString &, const QString &text) {
            if (kind == MessageBoxKind::Question)
                questions.append(text);
            return replace;
        });
        const ReportPreview::PrinterSetupHook::Scoped setup([&file](printout::PrinterSettings &settings) {
            settings.outputFileName = file;
            return true;
        });
        QString error = u16(u"not printed");
        onPreview = [&error](ReportPreview *preview) {
            QCOMPARE(preview->printerSetup(), QString());
            error = preview->print();
            preview->close();
        };
        print();
        report->setPrinterSettings({});
        QCOMPARE(error, QString());
        QCOMPARE(questions, QStringList{u16(u"Файл «%1» уже существует. Заменить его?")
                                            .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))});
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        const QByteArray bytes = after.readAll();
        if (replace)
            QVERIFY2(bytes.startsWith("%PDF-"), bytes.left(20).constData());
        else
            QCOMPARE(bytes, old);
    }

    // Save writes the type of the name's own extension, or adds the type chosen in the
    // dialog: a name with dots of its own is no page file nor text.
    void saveWritesTheTypeOfTheFinalName()
    {
        using Format = ReportPreview::SaveFormat;
        struct Case {
            QString typed;
            Format chosen;
            QString written;
            QByteArray start; // empty: the page's text, whole
        };
        const QList<Case> cases{
            {work.filePath(u16(u"Заключение 17.12.2026")), Format::Pdf, work.filePath(u16(u"Заключение 17.12.2026.pdf")), "%PDF-"},
            {work.filePath(QStringLiteral("x.doc")), Format::PageFile, work.filePath(QStringLiteral("x.doc.qrp")), "QRNPAGE"},
            {work.filePath(QStringLiteral("typed.TXT")), Format::Pdf, work.filePath(QStringLiteral("typed.TXT")), {}},
        };
        qsizetype next = 0;
        const SaveDialogHook::Scoped save([&](const QString &, const QString &) {
            const Case &c = cases[next++];
            return SaveName{c.typed, int(c.chosen)};
        });
        QByteArray pageText;
        onPreview = [&](ReportPreview *preview) {
            pageText = printout::pageText(preview->pages().value(0)).toUtf8();
            for (qsizetype i = 0; i < cases.size(); ++i)
                QCOMPARE(preview->save(), QString());
            preview->close();
        };
        print();
        QCOMPARE(next, cases.size());
        for (const Case &c : cases) {
            QFile file(c.written);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(c.written));
            const QByteArray expected = c.start.isEmpty() ? pageText : c.start;
            const QByteArray start = file.read(expected.size() + 1);
            QVERIFY2(start.startsWith(expected) && (!c.start.isEmpty() || start == expected),
                     qPrintable(c.written + u' ' + QString::fromUtf8(start.left(40))));
        }
        QCOMPARE(messages, QStringList());
    }

    // "Печать" is one command wherever it is given: the tool-bar button, Ctrl+P in the
    // main window, or "Файл" → "Печать…"; each shows the chart as it stands.
    void printFromEveryPlace_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the button") << "button";
        QTest::newRow("Ctrl+P") << "key";
        QTest::newRow("the menu") << "menu";
    }

    void printFromEveryPlace()
    {
        QFETCH(QString, how);
        mark(3, u16(u"Пб"));
        const qsizetype before = shown.size();
        if (how == QLatin1String("button")) {
            auto *button = window->findChild<QToolButton *>(QStringLiteral("printToolButton"));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (how == QLatin1String("key")) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        } else {
            auto *item = window->findChild<QAction *>(QStringLiteral("actionPrint"));
            QVERIFY(item);
            item->trigger();
        }
        QCOMPARE(shown.size(), before + 1);
        QCOMPARE(cellOnPage(shown.last(), 3, chart::FillingRow), u16(u"Пб"));
    }

    // A message of the preview names the program, whatever the report's title; the
    // preview keeps the report's title as its own caption.
    void messagesAreCaptionedWithTheProgramTitle()
    {
        QStringList captions;
        const MessageBoxHook::Scoped boxes([&](MessageBoxKind, const QString &caption, const QString &) {
            captions.append(caption);
            return true;
        });
        QString previewCaption;
        onPreview = [&](ReportPreview *preview) {
            QVERIFY(!preview->loadFrom(work.filePath(QStringLiteral("no such page.qrp"))).isEmpty());
            previewCaption = preview->windowTitle();
            preview->close();
        };
        print();
        QCOMPARE(captions, QStringList{u16(u"ЗУБНАЯ ФОРМУЛА")});
        QCOMPARE(previewCaption, QString());
    }

    // Before the first mark: every cell prints nothing, the age its design text "0", and
    // the expert the list's first entry.
    void chartWithoutMarks()
    {
        const printout::PreparedPage page = print();
        QCOMPARE(page.items.size(), componentsOfForm());
        for (int tooth = 0; tooth < 32; ++tooth)
            for (int row = 0; row < 3; ++row)
                QCOMPARE(cellOnPage(page, tooth, row), QString());
        QCOMPARE(textAt(page, 408, 560), QStringLiteral("0"));
        QCOMPARE(textAt(page, 592, 864), window->expertBox()->currentText());
        QVERIFY(textAt(page, 592, 864) != QLatin1String("Fio"));
        QCOMPARE(textAt(page, 64, 800), u16(u"О - зуб отсутствует"));
        // The window's chart is only read.
        for (const AutoSizeLabel *cell : window->toothCells())
            QCOMPARE(cell->caption(), QString());
    }

    // An unknown tooth prints hatched, with the legend's line for it, and the chart's
    // numbers after the form's "№"; with neither, the page is the form as designed.
    void unknownTeethAndNumbersPrinted()
    {
        const qsizetype designed = componentsOfForm();
        mark(6, u16(u"A"));
        QAction *unknown = window->findChild<QAction *>(QStringLiteral("actionUnknownTooth"));
        QVERIFY(unknown);
        unknown->trigger();
        QVERIFY(window->unknownTeeth().test(6));
        chart::CaseDetails details;
        details.appendixNumber = QStringLiteral("12");
        details.conclusionNumber = u16(u"345/2026");
        window->setCaseDetails(details);

        const printout::PreparedPage page = print();
        QList<printout::PageItem> hatched;
        for (const printout::PageItem &item : page.items)
            if (item.kind == printout::ItemKind::HatchedBox)
                hatched.append(item);
        QCOMPARE(hatched.size(), 2); // the tooth, and the legend's sample
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cellOnPage(page, 6, row), QString());
            QVERIFY(hatched[0].box.contains(QRectF(cellLeftPx(6) * MmPerPx, cellTopPx(6, row) * MmPerPx, 1, 1)));
        }
        const QString text = printout::pageText(page);
        QVERIFY2(text.contains(u16(u"Приложение № 12\n")), qPrintable(text));
        QVERIFY2(text.contains(u16(u"к заключению эксперта ( к акту ) № 345/2026\n")), qPrintable(text));
        QVERIFY2(text.contains(u16(u"- нет сведений о зубе")), qPrintable(text));

        unknown->trigger();
        window->setCaseDetails({});
        const printout::PreparedPage plain = print();
        QCOMPARE(plain.items.size(), designed);
        QVERIFY(!printout::pageText(plain).contains(u16(u"нет сведений")));
    }

    // All 96 cells are copied at every press, the empty ones too.
    void everyCellCopiedAndRemovedMarkDisappears()
    {
        for (int tooth = 0; tooth < 32; ++tooth)
            mark(tooth, tooth % 2 ? u16(u"Пб") : u16(u"A"));
        const printout::PreparedPage first = print();
        for (int tooth = 0; tooth < 32; ++tooth)
            for (int row = 0; row < 3; ++row) {
                const QString expected = row == 0 && tooth % 2 == 0 ? u16(u"A")
                                         : row == 1 && tooth % 2 ? u16(u"Пб")
                                                                 : QString();
                QCOMPARE(cellOnPage(first, tooth, row), expected);
            }

        mark(5, u16(u"Пб")); // removes the filling of tooth 5
        const printout::PreparedPage second = print();
        QCOMPARE(cellOnPage(second, 5, 1), QString());
        QCOMPARE(cellOnPage(second, 7, 1), u16(u"Пб"));
        // The page keeps no design caption of a cell, and never the expert's placeholder.
        for (const printout::PageItem &item : second.items)
            QVERIFY(item.text != QLatin1String("Fio"));
    }

    void typedAgeAndExpertPrintedAsTyped_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("expert");
        QTest::newRow("typed over the estimate") << u16(u"около 40 лет") << u16(u"Петров (стажёр)");
        QTest::newRow("blanks kept") << QStringLiteral("  41.5 ") << QStringLiteral(" A ");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("markup stays text") << QStringLiteral("<b>7</b>") << QStringLiteral("&amp; <i>x</i>");
        QTest::newRow("two lines") << QStringLiteral("40\n41") << u16(u"Сидоров");
    }

    void typedAgeAndExpertPrintedAsTyped()
    {
        QFETCH(QString, age);
        QFETCH(QString, expert);
        mark(3, u16(u"Кр"));
        window->ageField()->setText(age);
        window->expertBox()->setEditText(expert);
        const printout::PreparedPage page = print();
        // A line edit keeps one line: what it shows is what is printed.
        QCOMPARE(textAt(page, 408, 560), window->ageField()->text());
        QCOMPARE(textAt(page, 592, 864), expert);
        QCOMPARE(page.items.size(), componentsOfForm());
    }

    void titleOnceReadStays()
    {
        if (const char *why = whyNoSettings())
            QSKIP(why);
        const QString design = report->titleLabel()->caption();
        QCOMPARE(textAt(print(), 88, 48), design);

        QVERIFY(storeTitle(u16(u"Бюро судебно-медицинской экспертизы, отдел 7")));
        const printout::PreparedPage withTitle = print();
        const printout::PageItem *title = nullptr;
        for (const printout::PageItem &item : withTitle.items)
            if (qAbs(item.box.top() - 48 * MmPerPx) < 0.01)
                title = &item;
        QVERIFY(title);
        QCOMPARE(title->text, u16(u"Бюро судебно-медицинской экспертизы, отдел 7"));
        QVERIFY(qAbs(title->box.center().x() - 398.5 * MmPerPx) < 0.01);

        QVERIFY(storeTitle(QString()));
        QCOMPARE(shownTitle(print()), u16(u"Бюро судебно-медицинской экспертизы, отдел 7"));
        removeStoredSettings();
        QCOMPARE(shownTitle(print()), u16(u"Бюро судебно-медицинской экспертизы, отдел 7"));
        QVERIFY(storeTitle(u16(u"Другой отдел")));
        QCOMPARE(shownTitle(print()), u16(u"Другой отдел"));
    }

    // A press while a preview is open opens a second one with the chart as it now stands;
    // the first keeps its page, and the presses return last in, first out.
    void secondPreviewWhileFirstIsOpen()
    {
        mark(0, u16(u"A"));
        QStringList events;
        ReportPreview *firstWindow = nullptr;
        onPreview = [&](ReportPreview *preview) {
            if (!firstWindow) {
                firstWindow = preview;
                events << QStringLiteral("first shown");
                mark(9, u16(u"К"));
                window->openPrintPreview();
                events << QStringLiteral("second returned");
                QCOMPARE(ReportPreview::liveCount(), 1);
                // The first window still shows the page it was opened with.
                QCOMPARE(cellOnPage(preview->pages().value(0), 9, 2), QString());
                preview->close();
            } else {
                events << QStringLiteral("second shown");
                QCOMPARE(ReportPreview::liveCount(), 2);
                QVERIFY(firstWindow->isVisible());
                preview->close();
            }
        };
        window->openPrintPreview();
        events << QStringLiteral("first returned");
        QCOMPARE(events, QStringList({QStringLiteral("first shown"), QStringLiteral("second shown"),
                                      QStringLiteral("second returned"), QStringLiteral("first returned")}));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(cellOnPage(shown[0], 0, 0), u16(u"A"));
        QCOMPARE(cellOnPage(shown[0], 9, 2), QString());
        QCOMPARE(cellOnPage(shown[1], 9, 2), u16(u"К"));
    }

    // A press that comes while the page is being prepared changes no caption and opens nothing.
    void pressWhilePreparingDoesNothing()
    {
        window->ageField()->setText(QStringLiteral("40"));
        int presses = 0;
        connect(report.get(), &Report::preparing, this, [&] {
            if (presses++ == 0) {
                // The preview window is up already, with its progress bar running.
                ReportPreview *preview = nullptr;
                for (QWidget *widget : QApplication::topLevelWidgets())
                    if (auto *candidate = qobject_cast<ReportPreview *>(widget))
                        preview = candidate;
                QVERIFY(preview && preview->isVisible());
                QVERIFY(preview->isPreparingShown());
                window->ageField()->setText(QStringLiteral("99"));
                mark(4, u16(u"Пл"));
                window->openPrintPreview();
                QCOMPARE(report->ageLabel()->caption(), QStringLiteral("40"));
            }
        });
        const printout::PreparedPage page = print();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(textAt(page, 408, 560), QStringLiteral("40"));
        QCOMPARE(cellOnPage(page, 4, 0), QString());
    }

    // Printing or saving asked for in the preview while its page is being prepared, as a
    // key pressed as soon as the window shows: done once the page is there, on that page.
    void commandWhilePreparingIsDoneAfter_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Печать") << QStringLiteral("Print");
        QTest::newRow("Сохранить") << QStringLiteral("Save");
    }

    void commandWhilePreparingIsDoneAfter()
    {
        QFETCH(QString, command);
        const QString written = work.filePath(QStringLiteral("asked-while-preparing.pdf"));
        QFile::remove(written);
        printout::PrinterSettings toFile;
        toFile.outputFileName = written;
        report->setPrinterSettings(toFile);
        const SaveDialogHook::Scoped saveAs([&](const QString &, const QString &) { return SaveName{written, 0}; });
        window->ageField()->setText(QStringLiteral("40"));
        bool asked = false;
        const QMetaObject::Connection preparing = connect(report.get(), &Report::preparing, this, [&] {
            if (asked)
                return;
            asked = true;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *preview = qobject_cast<ReportPreview *>(widget)) {
                    QVERIFY(preview->isPreparingShown());
                    QVERIFY(preview->action(command.toLatin1().constData())->isEnabled());
                    preview->action(command.toLatin1().constData())->trigger();
                    QVERIFY(!QFile::exists(written));
                }
        });
        onPreview = [&](ReportPreview *) { QTRY_VERIFY(QFile::exists(written)); };
        print();
        disconnect(preparing);
        report->setPrinterSettings({});
        QVERIFY(asked);
        QCOMPARE(messages, QStringList());
        QUARNELIS_REQUIRE_PDF_READER();
        // The page that was being prepared, the age on it.
        const PdfWords pdf = readPdfWords(written);
        QCOMPARE(pdf.error, QString());
        QCOMPARE(pdf.pages, 1);
        QVERIFY(std::any_of(pdf.words.begin(), pdf.words.end(), [](const Word &w) { return w.text == u"40"; }));
    }

    // Something thrown while the page is prepared (the application goes on after it)
    // leaves no report stuck preparing: the next press prints.
    void failureWhilePreparingLeavesNothingStuck()
    {
        bool thrown = false;
        const QMetaObject::Connection failing = connect(report.get(), &Report::preparing, this, [&thrown] {
            if (!thrown) {
                thrown = true;
                throw std::runtime_error("Printer not ready");
            }
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, window->openPrintPreview());
        QVERIFY(thrown);
        QVERIFY(!report->isPreparing());
        QCOMPARE(ReportPreview::liveCount(), 0);
        disconnect(failing);

        mark(4, u16(u"Пл"));
        const printout::PreparedPage page = print();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(cellOnPage(page, 4, 0), u16(u"Пл"));
    }

    // The report deleted while its page is prepared, as when the program ends meanwhile:
    // the press returns without touching it again, and its preview window is gone.
    void reportDeletedWhilePreparing()
    {
        QTimer::singleShot(0, this, [this] { report.reset(); });
        window->openPrintPreview();
        QVERIFY(!report);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(ReportPreview::liveCount(), 0);
    }

    void previewWindow()
    {
        onPreview = [this](ReportPreview *preview) {
            QVERIFY(preview->isVisible());
            QVERIFY(!preview->isModal());
            QCOMPARE(preview->windowTitle(), report->reportTitle());
            QCOMPARE(preview->windowTitle(), QString());
            // Filled to the screen's available area, window manager or not. A maximised
            // window on Windows keeps its borders just off the screen.
            const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY(preview->isMaximized());
            QVERIFY2(preview->frameGeometry().contains(available) && available.contains(preview->geometry()),
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                    .arg(preview->frameGeometry().x())
                                    .arg(preview->frameGeometry().y())
                                    .arg(preview->frameGeometry().width())
                                    .arg(preview->frameGeometry().height())));
            QVERIFY(preview->frameGeometry().width() - available.width() <= 16);
            QCOMPARE(preview->pageCount(), 1);
            QCOMPARE(preview->statusText(), u16(u"Страница 1 из 1"));
            QVERIFY(!preview->isPreparingShown());
            QCOMPARE(preview->zoom(), ReportPreview::Zoom::PageWidth);
            const double pageWidth = preview->dotsPerMm();
            preview->action("WholePage")->trigger();
            QVERIFY(preview->dotsPerMm() <= pageWidth);
            QVERIFY(preview->dotsPerMm() * 279.4 <= preview->height());
            preview->action("Actual")->trigger();
            QCOMPARE(preview->dotsPerMm(), preview->logicalDpiX() / 25.4);
            preview->action("PageWidth")->trigger();
            QCOMPARE(preview->dotsPerMm(), pageWidth);
            // One page: moving stays on it.
            QTest::keyClick(preview, Qt::Key_PageDown);
            QCOMPARE(preview->pageNumber(), 1);
            QTest::keyClick(preview, Qt::Key_Escape);
        };
        print();
        QCOMPARE(shown.size(), 1);
        // Back in the main window, whose shortcuts work only while it is active.
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
    }

    // The tools of the preview take no keyboard focus; each has a key, which does that
    // tool's work and nothing else. The zoom starts where the key is to change it.
    void previewKeys_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QStringList>("done");
        QTest::newRow("Ctrl+0 whole page") << QKeyCombination(Qt::ControlModifier, Qt::Key_0)
                                           << QStringList{QStringLiteral("zoom WholePage")};
        QTest::newRow("Ctrl+1 100 %") << QKeyCombination(Qt::ControlModifier, Qt::Key_1)
                                      << QStringList{QStringLiteral("zoom Actual")};
        QTest::newRow("Ctrl+2 page width") << QKeyCombination(Qt::ControlModifier, Qt::Key_2)
                                           << QStringList{QStringLiteral("zoom PageWidth")};
        QTest::newRow("Ctrl+Shift+P printer set-up")
            << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P)
            << QStringList{QStringLiteral("printer set-up")};
        QTest::newRow("Ctrl+P print") << QKeyCombination(Qt::ControlModifier, Qt::Key_P)
                                      << QStringList{QStringLiteral("printed")};
        QTest::newRow("Ctrl+S save") << QKeyCombination(Qt::ControlModifier, Qt::Key_S)
                                     << QStringList{QStringLiteral("saved")};
    }

    void previewKeys()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QStringList, done);
        const QString printed = work.filePath(QStringLiteral("printed-by-key.pdf"));
        const QString saved = work.filePath(QStringLiteral("saved-by-key.pdf"));
        QFile::remove(printed);
        QFile::remove(saved);
        printout::PrinterSettings toFile;
        toFile.outputFileName = printed;
        report->setPrinterSettings(toFile);
        QStringList happened;
        const ReportPreview::PrinterSetupHook::Scoped setup([&](printout::PrinterSettings &) {
            happened.append(QStringLiteral("printer set-up"));
            return false;
        });
        const SaveDialogHook::Scoped saveAs([&](const QString &, const QString &) { return SaveName{saved, 0}; });
        onPreview = [&](ReportPreview *preview) {
            const auto zoomName = [](ReportPreview::Zoom zoom) {
                switch (zoom) {
                case ReportPreview::Zoom::WholePage:
                    return QStringLiteral("WholePage");
                case ReportPreview::Zoom::Actual:
                    return QStringLiteral("Actual");
                case ReportPreview::Zoom::PageWidth:
                    return QStringLiteral("PageWidth");
                }
                return QString();
            };
            const ReportPreview::Zoom start = key.key() == Qt::Key_1 ? ReportPreview::Zoom::PageWidth
                                                                     : ReportPreview::Zoom::Actual;
            preview->setZoom(start);
            QTRY_COMPARE(QApplication::activeWindow(), preview);
            QTest::keyClick(preview, key.key(), key.keyboardModifiers());
            if (preview->zoom() != start)
                happened.append(QStringLiteral("zoom ") + zoomName(preview->zoom()));
            if (QFile::exists(printed))
                happened.append(QStringLiteral("printed"));
            if (QFile::exists(saved))
                happened.append(QStringLiteral("saved"));
            preview->close();
        };
        print();
        report->setPrinterSettings({});
        QCOMPARE(messages, QStringList());
        QCOMPARE(happened, done);
    }

    // Moving between pages, on a window that holds more than one.
    void pageNavigation()
    {
        onPreview = [](ReportPreview *preview) {
            const printout::PreparedPage page = preview->pages().value(0);
            preview->setPages({page, page, page});
            QCOMPARE(preview->statusText(), u16(u"Страница 1 из 3"));
            QTest::keyClick(preview, Qt::Key_PageDown);
            QCOMPARE(preview->pageNumber(), 2);
            preview->action("Last")->trigger();
            QCOMPARE(preview->pageNumber(), 3);
            QVERIFY(!preview->action("Next")->isEnabled());
            QTest::keyClick(preview, Qt::Key_PageUp);
            QCOMPARE(preview->statusText(), u16(u"Страница 2 из 3"));
            preview->action("First")->trigger();
            QCOMPARE(preview->pageNumber(), 1);
            preview->action("Close")->trigger();
        };
        print();
        QCOMPARE(shown.size(), 1);
    }

    // Saved as a page file and loaded back, the page gives the same PDF again.
    void pageFileRoundTrip()
    {
        mark(20, u16(u"Кж"));
        window->expertBox()->setEditText(u16(u"Эксперт № 1"));
        const QString first = work.filePath(QStringLiteral("first.pdf"));
        const QString second = work.filePath(QStringLiteral("second.pdf"));
        const QString pageFile = work.filePath(QStringLiteral("page.qrp"));
        const QString text = work.filePath(QStringLiteral("page.txt"));
        QStringList names{first, pageFile, text};
        const auto nextName = [&names] { return names.isEmpty() ? QString() : names.takeFirst(); };
        const SaveDialogHook::Scoped save([&](const QString &, const QString &) { return SaveName{nextName(), 0}; });
        const OpenDialogHook::Scoped open([&](const QString &, const QString &) { return nextName(); });
        onPreview = [&](ReportPreview *preview) {
            const printout::PreparedPage original = preview->pages().value(0);
            QCOMPARE(preview->save(), QString()); // PDF, by the name's extension
            QCOMPARE(preview->save(), QString()); // page file
            QCOMPARE(preview->save(), QString()); // plain text
            preview->setPages({});
            names = QStringList{pageFile};
            QCOMPARE(preview->load(), QString());
            QCOMPARE(preview->pages().value(0), original);
            QCOMPARE(preview->saveAs(second, ReportPreview::SaveFormat::Pdf), QString());
            preview->close();
        };
        print();
        QCOMPARE(messages, QStringList());

        QUARNELIS_REQUIRE_PDF_READER();
        const PdfWords a = readPdfWords(first), b = readPdfWords(second);
        QVERIFY2(a.error.isEmpty() && b.error.isEmpty(), qPrintable(a.error + b.error));
        QVERIFY(a.words.size() > 100);
        QCOMPARE(b.words.size(), a.words.size());
        for (qsizetype i = 0; i < a.words.size(); ++i) {
            QCOMPARE(b.words[i].text, a.words[i].text);
            QCOMPARE(b.words[i].left, a.words[i].left);
            QCOMPARE(b.words[i].top, a.words[i].top);
        }

        QFile textFile(text);
        QVERIFY(textFile.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(textFile.readAll()).split(u'\n');
        QVERIFY(lines.contains(u16(u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА")));
        QVERIFY(lines.contains(u16(u"ПРАВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ ЛЕВАЯ СТОРОНА ВЕРХНЯЯ ЧЕЛЮСТЬ")));
        QVERIFY(lines.contains(u16(u"8 7 6 5 4 3 2 1 1 2 3 4 5 6 7 8")));
        QVERIFY(lines.contains(u16(u"Кж")));
        QVERIFY(lines.contains(u16(u"ВОЗРАСТ: ") + window->ageField()->text()));
        QVERIFY(lines.contains(u16(u"Судебно-медицинский эксперт Эксперт № 1")));
        QVERIFY(lines.indexOf(u16(u"ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"))
                < lines.indexOf(u16(u"Судебно-медицинский эксперт Эксперт № 1")));
    }

    // A file that is not a sound page file is refused with its message, and the window
    // keeps the page it shows.
    void brokenPageFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The message names the file, as the person chose it.
        const QString name = QDir::toNativeSeparators(work.filePath(QStringLiteral("broken.qrp")));
        const QString notAPage = u16(u"Файл «%1» не является файлом страницы.").arg(name);
        QTest::newRow("empty") << QByteArray() << notAPage;
        QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n") << notAPage;
        QTest::newRow("oversized") << QByteArray(printout::PageFileMaxSize + 1, 'x')
                                   << u16(u"Файл «%1» слишком велик для файла страницы.").arg(name);
    }

    void brokenPageFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString name = work.filePath(QStringLiteral("broken.qrp"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        onPreview = [&](ReportPreview *preview) {
            const QList<printout::PreparedPage> before = preview->pages();
            QCOMPARE(preview->loadFrom(name), message);
            QCOMPARE(preview->pages(), before);
            QCOMPARE(preview->statusText(), u16(u"Страница 1 из 1"));
            preview->close();
        };
        print();
        QCOMPARE(messages, shownAs(message));
        QVERIFY(!preview_missing(work.filePath(QStringLiteral("nothing-here.qrp"))).isEmpty());
    }

    // Printing goes through the printer path: set-up choices stay with the report, and a
    // preview prints the page it shows, even when a further print command has put
    // another chart on the report while it was open.
    void printingThroughThePrinter()
    {
        const QString out = work.filePath(QStringLiteral("printed.pdf"));
        const ReportPreview::PrinterSetupHook::Scoped setup([&out](printout::PrinterSettings &settings) {
            settings.outputFileName = out;
            settings.copies = 2;
            return true;
        });
        onPreview = [](ReportPreview *preview) {
            QCOMPARE(preview->printerSetup(), QString());
            preview->close();
        };
        print();
        QCOMPARE(report->printerSettings().outputFileName, out);
        QCOMPARE(report->printerSettings().copies, 2);

        // A later preview prints with the choices made earlier.
        window->ageField()->setText(QStringLiteral("41"));
        int previews = 0;
        onPreview = [this, &previews](ReportPreview *preview) {
            if (++previews == 1) {
                window->ageField()->setText(QStringLiteral("77"));
                window->openPrintPreview();
                QCOMPARE(report->ageLabel()->caption(), QStringLiteral("77"));
                preview->action("Print")->trigger();
            }
            preview->close();
        };
        print();
        QCOMPARE(previews, 2);
        QCOMPARE(messages, QStringList());
        QUARNELIS_REQUIRE_PDF_READER();
        const PdfWords pdf = readPdfWords(out);
        QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
        QVERIFY(pdf.pages >= 1);
        QVERIFY(qAbs(pdf.pageWidth - 215.9) < 0.5 && qAbs(pdf.pageHeight - 279.4) < 0.5);
        const auto printedAge = [&pdf](const char *age) {
            return std::any_of(pdf.words.begin(), pdf.words.end(), [age](const Word &w) {
                return w.text == QLatin1String(age) && qAbs(w.left - 408 * MmPerPx) < 0.5;
            });
        };
        QVERIFY(printedAge("41"));
        QVERIFY(!printedAge("77"));
    }

    // The paper chosen in the printer set-up is the paper of the page shown, printed and
    // saved as PDF, also in a later preview; a page file loaded meanwhile goes on it too;
    // choosing Letter again gives back the page as laid out, to the digit.
    void chosenPaperShownPrintedAndSaved()
    {
        const QString printed = work.filePath(QStringLiteral("printed-on-a4.pdf"));
        const QString saved = work.filePath(QStringLiteral("saved-on-a4.pdf"));
        const QString pageFile = work.filePath(QStringLiteral("laid-out-on-letter.qrp"));
        QPageSize paper(QPageSize::A4);
        const ReportPreview::PrinterSetupHook::Scoped setup([&](printout::PrinterSettings &settings) {
            settings.outputFileName = printed;
            settings.paper = paper;
            return true;
        });
        QList<printout::PreparedPage> asLaidOut;
        QList<printout::PreparedPage> onA4;
        QList<printout::PreparedPage> backOnLetter;
        onPreview = [&](ReportPreview *preview) {
            asLaidOut = preview->pages();
            QCOMPARE(preview->saveAs(pageFile, ReportPreview::SaveFormat::PageFile), QString());
            QCOMPARE(preview->printerSetup(), QString());
            onA4 = preview->pages();
            QCOMPARE(preview->loadFrom(pageFile), QString());
            QCOMPARE(preview->pages(), onA4);
            QCOMPARE(preview->print(), QString());
            QCOMPARE(preview->saveAs(saved, ReportPreview::SaveFormat::Pdf), QString());
            preview->close();
        };
        print();
        // The choice stays with the report: the next preview opens on A4.
        QList<printout::PreparedPage> nextPreview;
        onPreview = [&](ReportPreview *preview) {
            nextPreview = preview->pages();
            paper = QPageSize(QPageSize::Letter);
            QCOMPARE(preview->printerSetup(), QString());
            backOnLetter = preview->pages();
            preview->close();
        };
        print();
        QCOMPARE(nextPreview, onA4);
        report->setPrinterSettings({});
        QCOMPARE(messages, QStringList());
        QCOMPARE(asLaidOut.size(), 1);
        QCOMPARE(asLaidOut[0].paper, QSizeF(215.9, 279.4));
        QCOMPARE(onA4.size(), 1);
        QVERIFY(qAbs(onA4[0].paper.width() - 210) < 0.1 && qAbs(onA4[0].paper.height() - 297) < 0.1);
        QCOMPARE(backOnLetter, asLaidOut);
        QUARNELIS_REQUIRE_PDF_READER();
        for (const QString &file : {printed, saved}) {
            const QString problem = printedPageProblem(file, 210, 297, printout::DesignMarginMm);
            QVERIFY2(problem.isEmpty(), qPrintable(file + QLatin1String(": ") + problem));
        }
    }

    // Through a real print queue; scripts/test.d/30-print-queue.sh sets one up, names it
    // here and checks what the queue puts out.
    void printingToARealQueue()
    {
        const QString queue = qEnvironmentVariable("QUARNELIS_PRINT_QUEUE");
        if (queue.isEmpty())
            QSKIP("no print queue named in QUARNELIS_PRINT_QUEUE");
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(queue), qPrintable(queue));
        // The paper the stage asks for, chosen as in the set-up (A4, Letter); none by default.
        const QString paperName = qEnvironmentVariable("QUARNELIS_PRINT_PAPER");
        const QPageSize paper = paperName == QLatin1String("A4")       ? QPageSize(QPageSize::A4)
                                : paperName == QLatin1String("Letter") ? QPageSize(QPageSize::Letter)
                                                                       : QPageSize();
        QVERIFY2(paperName.isEmpty() || paper.isValid(), qPrintable(paperName));
        const ReportPreview::PrinterSetupHook::Scoped setup([&queue, &paper](printout::PrinterSettings &settings) {
            settings.printerName = queue;
            settings.paper = paper;
            return true;
        });
        mark(10, u16(u"Оу"));
        QString done;
        onPreview = [&done](ReportPreview *preview) {
            QCOMPARE(preview->printerSetup(), QString());
            QCOMPARE(preview->print(), QString());
            done = preview->doneMessage();
            preview->close();
        };
        print();
        QCOMPARE(report->printerSettings().printerName, queue);
        QCOMPARE(messages, QStringList());
        // The preview's status bar names the printer.
        QCOMPARE(done, u16(u"Страница отправлена на принтер «") + queue + u16(u"»"));
    }

    // A print that cannot start or fails tells why, with no progress window left over
    // it, and the preview stays as it was. The tests run with no printer installed (CUPS
    // is pointed nowhere); the print queue stage runs the named-printer case with one.
    void printThatFailsLeavesThePreviewAsItWas_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");
        const bool anyPrinter = !QPrinterInfo::availablePrinterNames().isEmpty();
        if (!anyPrinter) {
            QTest::newRow("no printer installed") << QString() << QString() << u16(u"не установлен ни один принтер");
        } else {
            QTest::newRow("the chosen printer is gone")
                << QStringLiteral("no-such-printer-here") << QString()
                << u16(u"Принтер «no-such-printer-here» не найден");
        }
        QTest::newRow("a file that cannot be made")
            << QString() << work.filePath(QStringLiteral("missing-dir/printed.pdf"))
            << u16(u"Страница не сохранена в файл «%1»: такой папки нет")
                   .arg(QDir::toNativeSeparators(work.filePath(QStringLiteral("missing-dir/printed.pdf"))));
    }

    void printThatFailsLeavesThePreviewAsItWas()
    {
        QFETCH(QString, printer);
        QFETCH(QString, file);
        QFETCH(QString, told);
        const ReportPreview::PrinterSetupHook::Scoped setup([&](printout::PrinterSettings &settings) {
            settings.printerName = printer;
            settings.outputFileName = file;
            return true;
        });
        QStringList progressShownWithMessage;
        const MessageBoxHook::Scoped boxes([&](MessageBoxKind, const QString &, const QString &text) {
            messages.append(text);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                    progressShownWithMessage.append(w->windowTitle());
            return true;
        });
        onPreview = [&](ReportPreview *preview) {
            QCOMPARE(preview->printerSetup(), QString());
            const int pagesBefore = preview->pageCount();
            const QString error = preview->print();
            QVERIFY2(error.contains(told), qPrintable(error));
            QCOMPARE(preview->pageCount(), pagesBefore);
            QVERIFY(preview->isVisible());
            QVERIFY(preview->action("Print")->isEnabled());
            preview->close();
        };
        print();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(progressShownWithMessage, QStringList());
    }

private:
    QString shownTitle(const printout::PreparedPage &page) const
    {
        for (const printout::PageItem &item : page.items)
            if (qAbs(item.box.top() - 48 * MmPerPx) < 0.01)
                return item.text;
        return QStringLiteral("<no title>");
    }

    QString preview_missing(const QString &name)
    {
        QString result;
        onPreview = [&](ReportPreview *preview) {
            result = preview->loadFrom(name);
            preview->close();
        };
        print();
        return result;
    }
};

QTEST_MAIN(TestPrintCommand)
#include "tst_printcommand.moc"
