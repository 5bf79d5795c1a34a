#pragma once

// Shared by the widget tests: typing any text, Cyrillic included, as key presses, and the
// mnemonics of a menu or a dialog.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Types the text into the widget one key at a time. QTest::keyClicks sends Latin-1
// only; a letter beyond it goes as the key of its capital with the letter as its text,
// as a Russian layout sends it.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            const auto key = Qt::Key(c.isLetter() ? c.toUpper().unicode() : c.unicode());
            QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
        }
    }
}

// Presses Alt and a letter (Cyrillic or Latin), as a mnemonic is pressed.
inline void pressMnemonic(QWidget *widget, QChar letter)
{
    const QChar lower = letter.toLower();
    const auto key = Qt::Key(lower.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(lower), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(lower), Qt::AltModifier);
}

// The mnemonic of a text, in lower case ("Карто&тека…" gives "т"); empty when it has
// none ("&&" is an ampersand).
inline QString mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return QString(text[i + 1].toLower());
    }
    return {};
}

// The mnemonics given to more than one of the texts, each with the texts that share it.
inline QStringList clashingMnemonics(const QStringList &texts)
{
    QMap<QString, QStringList> byLetter;
    for (const QString &text : texts)
        if (const QString letter = mnemonicOf(text); !letter.isEmpty())
            byLetter[letter].append(text);
    QStringList clashes;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it.value().size() > 1)
            clashes.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
    return clashes;
}

// The texts of a window that carry mnemonics: its labels with a buddy, its buttons and
// its group boxes.
inline QStringList mnemonicTexts(const QWidget *window)
{
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy())
            texts.append(label->text());
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts.append(button->text());
    for (const QGroupBox *group : window->findChildren<QGroupBox *>())
        texts.append(group->title());
    return texts;
}

} // namespace testsupport
