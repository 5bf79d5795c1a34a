// Windows-1251 bytes from the registry (values of a type other than text) become Unicode
// through our own table.
#include <QTest>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "cp1251.h"
#include "skipping.h"

class TestCp1251 : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void agreesWithTheSystemConverter();
};

void TestCp1251::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII passes unchanged") << QByteArray("Ivanov I.I., \"x\" @\\ ~") << QStringLiteral("Ivanov I.I., \"x\" @\\ ~");
    QTest::newRow("capital letters") << QByteArray("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
                                                   "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF")
                                     << QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    QTest::newRow("small letters") << QByteArray("\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
                                                 "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF")
                                   << QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя");
    QTest::newRow("yo and number sign") << QByteArray("\xA8\xB8 \xB9") << QStringLiteral("Ёё №");
    QTest::newRow("name with initials") << QByteArray("\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.") << QStringLiteral("Иванов И.И.");
    QTest::newRow("Ukrainian and Belarusian letters") << QByteArray("\xA5\xB4\xAA\xBA\xB2\xB3\xAF\xBF\xA1\xA2")
                                                      << QStringLiteral("ҐґЄєІіЇїЎў");
    QTest::newRow("Serbian and Macedonian letters") << QByteArray("\x80\x90\x81\x83\x8A\x9A\x8C\x9C\x8D\x9D\x8E\x9E\x8F\x9F\xA3\xBC\xBD\xBE")
                                                    << QStringLiteral("ЂђЃѓЉљЊњЌќЋћЏџЈјЅѕ");
    QTest::newRow("punctuation") << QByteArray("\x82\x84\x85\x86\x87\x88\x89\x8B\x91\x92\x93\x94\x95\x96\x97\x99\x9B")
                                 << QStringLiteral("‚„…†‡€‰‹‘’“”•–—™›");
    QTest::newRow("signs") << QByteArray("\xA0\xA4\xA6\xA7\xA9\xAB\xAC\xAD\xAE\xB0\xB1\xB5\xB6\xB7\xBB")
                           << QStringLiteral("\u00A0¤¦§©«¬\u00AD®°±µ¶·»");
    QTest::newRow("undefined byte 0x98") << QByteArray("a\x98z") << QStringLiteral("a\u0098z");
    QTest::newRow("a NUL byte is kept as a character") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3);
}

void TestCp1251::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdU16String(cp1251::decode(std::string_view(bytes.constData(), size_t(bytes.size())))), expected);
}

namespace {

// The system's own converter as a second witness: Windows' MultiByteToWideChar where the
// program reads the registry, glibc's iconv elsewhere. Nothing where it refuses the byte.
#ifdef Q_OS_WIN
std::optional<char16_t> systemDecode(unsigned char byte)
{
    const char in = char(byte);
    wchar_t out[2] = {};
    if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1)
        return std::nullopt;
    return char16_t(out[0]);
}
#else
std::optional<char16_t> systemDecode(unsigned char byte)
{
    const iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    if (converter == iconv_t(-1))
        return std::nullopt;
    char in = char(byte);
    unsigned char out[4] = {};
    char *inPtr = &in;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const bool ok = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && sizeof out - outLeft == 2;
    iconv_close(converter);
    return ok ? std::optional<char16_t>(char16_t(out[0] | (out[1] << 8))) : std::nullopt;
}
#endif

} // namespace

void TestCp1251::agreesWithTheSystemConverter()
{
    if (!systemDecode('A'))
        QUARNELIS_SKIP_OUTSIDE_CI("the system has no Windows-1251 converter (glibc's gconv modules)");
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
        if (byte == 0x98)
            continue; // undefined, so the converters refuse it or differ
        const std::optional<char16_t> expected = systemDecode(static_cast<unsigned char>(byte));
        QVERIFY2(expected, qPrintable(QString::number(byte, 16)));
        QVERIFY2(cp1251::toUtf16(static_cast<unsigned char>(byte)) == *expected,
                 qPrintable(QStringLiteral("byte 0x%1: table U+%2, system U+%3")
                                .arg(byte, 2, 16)
                                .arg(int(cp1251::toUtf16(static_cast<unsigned char>(byte))), 4, 16, QLatin1Char('0'))
                                .arg(int(*expected), 4, 16, QLatin1Char('0'))));
    }
}

QTEST_APPLESS_MAIN(TestCp1251)
#include "tst_settingscp1251.moc"
