#include <QtTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "casedetailsdialog.h"
#include "casetext.h"
#include "messagebox.h"
#include "programhooks.h"
#include "testsupport.h"
#include "typing.h"

using chart::CaseDetails;
using chart::ChartKind;
using testsupport::u16;

Q_DECLARE_METATYPE(CaseDetails)
Q_DECLARE_METATYPE(CaseDetailsUse)

namespace {

CaseDetails postMortem()
{
    CaseDetails details;
    details.caseNumber = QStringLiteral("12-345");
    details.appendixNumber = QStringLiteral("3");
    details.conclusionNumber = QStringLiteral("17/2026");
    details.examinedOn = QDate(2026, 12, 17);
    details.notes = u16(u"Череп найден\nв лесополосе");
    return details;
}

CaseDetails anteMortem()
{
    CaseDetails details;
    details.kind = ChartKind::AnteMortem;
    details.caseNumber = u16(u"РД-7");
    details.surname = u16(u"Ёлкина");
    details.givenName = u16(u"Анна");
    details.patronymic = u16(u"Петровна");
    details.birthDate = QDate(1975, 2, 1);
    details.birthYear = 1975;
    details.missingOn = QDate(2025, 6, 30);
    details.source = u16(u"Стоматологическая поликлиника №3");
    details.sourceDate = QDate(2024, 11, 5);
    return details;
}

} // namespace

// The dialog of the case details, driven from the keyboard: what it shows and gives
// back, the checks that keep it open with a message and the focus in the wrong field,
// and that only the chosen kind's fields are kept.
class TestCaseDetailsDialog : public QObject
{
    Q_OBJECT

private:
    QStringList messages;

    template <typename T>
    static T *field(QWidget *dialog, const QString &name)
    {
        return dialog->findChild<T *>(name);
    }
    static QPushButton *okButton(QWidget *dialog)
    {
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    }
    // Return in the focused field presses the default button, OK.
    static void pressReturn()
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Return);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init() { messages.clear(); }

    // No stand-in for a box or a dialog outlives the test that set it.
    void cleanup()
    {
        const QStringList left = testsupport::programHooksLeft();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // The fields show the details as people read them, and OK without a change gives
    // them back exactly.
    void showsAndGivesBack_data()
    {
        QTest::addColumn<CaseDetails>("details");
        QTest::addColumn<QString>("examinedOn");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QString>("birthYear");
        QTest::newRow("post-mortem") << postMortem() << "17.12.2026" << "" << "";
        QTest::newRow("ante-mortem") << anteMortem() << "" << "01.02.1975" << "1975";
        CaseDetails yearOnly = anteMortem();
        yearOnly.birthDate = QDate();
        QTest::newRow("only the year of birth") << yearOnly << "" << "" << "1975";
        QTest::newRow("nothing") << CaseDetails() << "" << "" << "";
    }

    void showsAndGivesBack()
    {
        QFETCH(CaseDetails, details);
        QFETCH(QString, examinedOn);
        QFETCH(QString, birthDate);
        QFETCH(QString, birthYear);
        const MessageBoxHook::Scoped box([this](MessageBoxKind, const QString &, const QString &text) {
            messages.append(text);
            return true;
        });
        CaseDetailsDialog dialog(details, CaseDetailsUse::Edit);
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        QCOMPARE(field<QComboBox>(&dialog, "kindBox")->currentText(), chart::kindName(details.kind));
        QCOMPARE(field<QLineEdit>(&dialog, "caseNumberEdit")->text(), details.caseNumber);
        QCOMPARE(field<QLineEdit>(&dialog, "examinedOnEdit")->text(), examinedOn);
        QCOMPARE(field<QLineEdit>(&dialog, "birthDateEdit")->text(), birthDate);
        QCOMPARE(field<QLineEdit>(&dialog, "birthYearEdit")->text(), birthYear);
        QCOMPARE(field<QLineEdit>(&dialog, "surnameEdit")->text(), details.surname);
        QCOMPARE(field<QPlainTextEdit>(&dialog, "notesEdit")->toPlainText(), details.notes);
        // The focus starts in the case number, which is what is most often typed.
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&dialog, "caseNumberEdit"));
        pressReturn();
        QCOMPARE(messages, QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.details(), details);
    }

    // Everything typed, the kind chosen from the keyboard; blanks around a number or a
    // name are dropped, and the dates are read as typed, with one-digit days and months.
    void typedDetails()
    {
        CaseDetailsDialog dialog(CaseDetails(), CaseDetailsUse::Edit);
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        testsupport::pressMnemonic(&dialog, u'в');
        QCOMPARE(QApplication::focusWidget(), field<QComboBox>(&dialog, "kindBox"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const QList<std::pair<QChar, QString>> typed{
            {u'н', u16(u" 12-345 ")}, {u'п', u16(u"3")},        {u'з', u16(u"17/2026")},
            {u'ф', u16(u"Ёлкина")},    {u'и', u16(u"Анна")},    {u'т', u16(u"Петровна")},
            {u'р', u16(u"1.2.1975")},  {u'г', u16(u"1975")},    {u'ж', u16(u"30.06.2025")},
            {u'с', u16(u"Поликлиника №3")}, {u'а', u16(u"05.11.2024")}, {u'ч', u16(u"Со слов сестры")},
        };
        for (const auto &[letter, text] : typed) {
            testsupport::pressMnemonic(&dialog, letter);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY2(focus && focus->window() == &dialog, qPrintable(QString(letter)));
            testsupport::typeText(focus, text);
        }
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        CaseDetails expected;
        expected.kind = ChartKind::AnteMortem;
        expected.caseNumber = QStringLiteral("12-345");
        expected.appendixNumber = QStringLiteral("3");
        expected.conclusionNumber = QStringLiteral("17/2026");
        expected.surname = u16(u"Ёлкина");
        expected.givenName = u16(u"Анна");
        expected.patronymic = u16(u"Петровна");
        expected.birthDate = QDate(1975, 2, 1);
        expected.birthYear = 1975;
        expected.missingOn = QDate(2025, 6, 30);
        expected.source = u16(u"Поликлиника №3");
        expected.sourceDate = QDate(2024, 11, 5);
        expected.notes = u16(u"Со слов сестры");
        QCOMPARE(dialog.details(), expected);
    }

    // Every label's letter is its own, so that Alt and the letter reach one field.
    void mnemonicsAreUnique()
    {
        CaseDetailsDialog dialog(CaseDetails(), CaseDetailsUse::Edit);
        const QStringList texts = testsupport::mnemonicTexts(&dialog);
        QVERIFY(texts.size() >= 14);
        QCOMPARE(testsupport::clashingMnemonics(texts), QStringList());
    }

    // A problem keeps the dialog open with a message saying what it is, and the focus
    // goes to the field to correct; nothing is given back.
    void problems_data()
    {
        QTest::addColumn<CaseDetailsUse>("use");
        QTest::addColumn<CaseDetails>("shown");
        QTest::addColumn<QStringList>("typed"); // "field=text"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        const CaseDetails ante = anteMortem();
        QTest::newRow("no such day") << CaseDetailsUse::Edit << postMortem() << QStringList{"examinedOnEdit=31.02.2026"}
                                     << u16(u"«31.02.2026» в поле «Дата осмотра» — не дата. Дата пишется так: "
                                            u"17.12.2026, год от 1800 до 2200.")
                                     << "examinedOnEdit";
        QTest::newRow("year out of the range") << CaseDetailsUse::Edit << ante << QStringList{"missingOnEdit=01.01.1700"}
                                               << u16(u"«01.01.1700» в поле «Дата пропажи» — не дата. Дата пишется "
                                                      u"так: 17.12.2026, год от 1800 до 2200.")
                                               << "missingOnEdit";
        QTest::newRow("words for a date") << CaseDetailsUse::Edit << ante << QStringList{u16(u"sourceDateEdit=вчера")}
                                          << u16(u"«вчера» в поле «Дата записи» — не дата. Дата пишется так: "
                                                 u"17.12.2026, год от 1800 до 2200.")
                                          << "sourceDateEdit";
        QTest::newRow("letter in the year") << CaseDetailsUse::Edit << ante << QStringList{"birthYearEdit=19x5"}
                                            << u16(u"«19x5» в поле «Год рождения» — не год. Год пишется четырьмя "
                                                   u"цифрами, например 1975.")
                                            << "birthYearEdit";
        QTest::newRow("year of birth too early") << CaseDetailsUse::Edit << ante
                                                 << QStringList{"birthDateEdit=", "birthYearEdit=1700"}
                                                 << u16(u"Сведения о деле не приняты: год рождения 1700 не в "
                                                        u"1800–2200 годах.")
                                                 << "birthYearEdit";
        QTest::newRow("year and date of birth disagree")
            << CaseDetailsUse::Edit << ante << QStringList{"birthYearEdit=1976"}
            << u16(u"Сведения о деле не приняты: год рождения 1976 не тот, что в дате рождения 01.02.1975.")
            << "birthYearEdit";
        QTest::newRow("born after going missing")
            << CaseDetailsUse::Edit << ante << QStringList{"birthDateEdit=01.02.1990", "birthYearEdit=", "missingOnEdit=01.01.1980"}
            << u16(u"Сведения о деле не приняты: дата рождения 01.02.1990 позже даты пропажи 01.01.1980.")
            << "birthDateEdit";
        QTest::newRow("tab in the case number")
            << CaseDetailsUse::Edit << postMortem() << QStringList{"caseNumberEdit=12\t345"}
            << u16(u"Сведения о деле не приняты: в поле «номер дела» есть перевод строки или другой управляющий знак.")
            << "caseNumberEdit";
        QTest::newRow("notes too long") << CaseDetailsUse::Edit << postMortem()
                                        << QStringList{"notesEdit=" + QString(4001, u'x')}
                                        << u16(u"Сведения о деле не приняты: поле «примечания» длиннее 4000 знаков.")
                                        << "notesEdit";
        // The register files a chart under its number.
        QTest::newRow("no case number for the register")
            << CaseDetailsUse::Register << postMortem() << QStringList{"caseNumberEdit=   "}
            << u16(u"Укажите номер дела: под ним карта хранится в картотеке.") << "caseNumberEdit";
    }

    void problems()
    {
        QFETCH(CaseDetailsUse, use);
        QFETCH(CaseDetails, shown);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const MessageBoxHook::Scoped box([this](MessageBoxKind kind, const QString &, const QString &text) {
            messages.append(QString::number(int(kind)) + u'|' + text);
            return true;
        });
        CaseDetailsDialog dialog(shown, use);
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        for (const QString &assignment : typed) {
            const QString name = assignment.section(u'=', 0, 0);
            const QString text = assignment.section(u'=', 1);
            if (auto *edit = field<QLineEdit>(&dialog, name))
                edit->setText(text);
            else if (auto *notes = field<QPlainTextEdit>(&dialog, name))
                notes->setPlainText(text);
            else
                QFAIL(qPrintable(name));
        }
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(messages, QStringList{QString::number(int(MessageBoxKind::Warning)) + u'|' + message});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.details(), shown);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Of the two kinds' fields only the chosen kind's are open for typing and kept: the
    // examination of the remains is no part of a missing person's chart, nor the other way.
    void onlyTheChosenKindIsKept()
    {
        CaseDetailsDialog dialog(postMortem(), CaseDetailsUse::Edit);
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        auto *kind = field<QComboBox>(&dialog, "kindBox");
        QVERIFY(field<QGroupBox>(&dialog, "postMortemGroup")->isEnabled());
        QVERIFY(!field<QGroupBox>(&dialog, "anteMortemGroup")->isEnabled());
        kind->setCurrentIndex(1);
        QVERIFY(!field<QGroupBox>(&dialog, "postMortemGroup")->isEnabled());
        QVERIFY(field<QGroupBox>(&dialog, "anteMortemGroup")->isEnabled());
        field<QLineEdit>(&dialog, "surnameEdit")->setText(u16(u"Ёлкина"));
        // Chosen by mistake and back: what was typed is still there, until OK.
        kind->setCurrentIndex(0);
        QCOMPARE(field<QLineEdit>(&dialog, "examinedOnEdit")->text(), QStringLiteral("17.12.2026"));
        kind->setCurrentIndex(1);
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        CaseDetails expected = postMortem();
        expected.kind = ChartKind::AnteMortem;
        expected.examinedOn = QDate();
        expected.surname = u16(u"Ёлкина");
        QCOMPARE(dialog.details(), expected);
    }

    // A chart of the register keeps the kind and the case number it is filed under; the
    // rest is edited as any chart's.
    void filedChartKeepsKindAndNumber()
    {
        CaseDetailsDialog dialog(anteMortem(), CaseDetailsUse::Filed);
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        QVERIFY(!field<QComboBox>(&dialog, "kindBox")->isEnabled());
        QVERIFY(field<QLineEdit>(&dialog, "caseNumberEdit")->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&dialog, "appendixNumberEdit"));
        testsupport::typeText(QApplication::focusWidget(), QStringLiteral("4"));
        testsupport::pressMnemonic(&dialog, u'н');
        testsupport::typeText(QApplication::focusWidget(), QStringLiteral("99"));
        pressReturn();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        CaseDetails expected = anteMortem();
        expected.appendixNumber = QStringLiteral("4");
        QCOMPARE(dialog.details(), expected);
    }

    // A version of the register is shown as it is: nothing can be typed, and closing the
    // dialog gives nothing back.
    void viewOnly()
    {
        CaseDetailsDialog dialog(anteMortem(), CaseDetailsUse::View);
        dialog.show();
        QVERIFY(testsupport::activate(&dialog));
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
        QVERIFY(field<QPlainTextEdit>(&dialog, "notesEdit")->isReadOnly());
        QVERIFY(!field<QComboBox>(&dialog, "kindBox")->isEnabled());
        auto *buttons = field<QDialogButtonBox>(&dialog, "buttonBox");
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Close);
        testsupport::typeText(QApplication::focusWidget(), QStringLiteral("99"));
        QCOMPARE(field<QLineEdit>(&dialog, "caseNumberEdit")->text(), u16(u"РД-7"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Without a stand-in the real dialog is shown modally; with one, the stand-in answers.
    void askedModally()
    {
        QString shownCaption;
        QTimer poll;
        bool active = false;
        testsupport::answerModal<CaseDetailsDialog>(poll, active, [&](CaseDetailsDialog *dialog) {
            shownCaption = dialog->windowTitle();
            testsupport::typeText(QApplication::focusWidget(), QStringLiteral("12-345"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        const std::optional<CaseDetails> given = askCaseDetails(nullptr, CaseDetails(), CaseDetailsUse::Register);
        QVERIFY(active);
        QCOMPARE(shownCaption, u16(u"Сведения о деле для картотеки"));
        QVERIFY(given);
        QCOMPARE(given->caseNumber, QStringLiteral("12-345"));

        QList<CaseDetailsUse> asked;
        const CaseDetailsDialogHook::Scoped hook([&](const CaseDetails &, CaseDetailsUse use) {
            asked.append(use);
            return std::optional<CaseDetails>(postMortem());
        });
        QCOMPARE(askCaseDetails(nullptr, CaseDetails(), CaseDetailsUse::Edit), std::optional<CaseDetails>(postMortem()));
        QCOMPARE(asked, QList<CaseDetailsUse>{CaseDetailsUse::Edit});
    }
};

QTEST_MAIN(TestCaseDetailsDialog)
#include "tst_casedetailsdialog.moc"
