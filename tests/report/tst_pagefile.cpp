/*
 * Checks that printed pages turned into bytes load back equal, and that damaged or contradictory
 * bytes are refused with the expected error. Most byte-level tests start from one small page whose
 * first item is a text, save it, overwrite a field at a fixed offset, recompute the checksum and
 * load the result. Recomputing matters: with a stale checksum the loader could report that
 * mismatch instead of the bad field. Other tests lay out a real chart page, save and load it in
 * memory and, for the longest texts, through a file as well. The test class has no fields, so the
 * tests do not depend on their order.
 */
#include <QtTest>

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

#include "chartpage.h"
#include "filestore.h"
#include "pagefile.h"
#include "reportlabel.h"
#include "reporttesting.h"

using namespace reporttesting;
using printout::PageFileError;

// Lets the enum be the type of a test data column, which addColumn and QFETCH need in refused().
Q_DECLARE_METATYPE(printout::PageFileError)

namespace {

// The defaults give an opaque, left-aligned, upright Arial 12 text. samplePage() relies on them:
// the five letters of the family are part of the offsets listed there.
printout::PageItem text(QRectF box, const QString &s, printout::PageFont font = {QStringLiteral("Arial"), 12, false, false},
                  printout::TextAlign align = printout::TextAlign::Left, bool opaque = true)
{
    printout::PageItem item;
    item.kind = printout::ItemKind::Text;
    item.box = box;
    item.text = s;
    item.font = font;
    item.align = align;
    item.opaque = opaque;
    return item;
}

// The text, font and alignment keep the defaults of PageItem.
printout::PageItem shape(printout::ItemKind kind, QRectF box)
{
    printout::PageItem item;
    item.kind = kind;
    item.box = box;
    return item;
}

// One text item first, so that its fields lie at known offsets:
// 12 paper width, 20 height, 28 item count, 30 kind, 31 box, 63 alignment, 64 flags,
// 65 font size, 73 family length, 74 family "Arial", 79 text length, 81 text "Пб" (4 bytes).
printout::PreparedPage samplePage()
{
    printout::PreparedPage page;
    page.paper = QSizeF(215.9, 279.4);
    // The offsets follow from this first item: the family ends at 74 + 5 = 79, the two-byte text
    // length at 81, and the text, two Cyrillic letters of two bytes each, at 85, where the
    // rectangle's kind stands. Another family or text here moves every later offset that the tests
    // patch.
    page.items = {text({23.28, 61.38, 5.5, 5.03}, u16(u"Пб")), shape(printout::ItemKind::Rectangle, {16.93, 42.33, 84.93, 46.04}),
                  shape(printout::ItemKind::HorizontalLine, {16.93, 56.09, 84.93, 2.38})};
    return page;
}

// The result is dereferenced unchecked, so samplePage() must stay a page that can be saved.
QByteArray sampleFile()
{
    return *printout::savePageFile({samplePage()});
}

// The file with bytes changed and the checksum made right again: a file made on purpose.
QByteArray sealed(QByteArray bytes)
{
    // The checksum is the last four bytes and covers everything before them, so the input must
    // have at least four bytes. The array is taken by value, so the caller's copy stays as it was.
    const qsizetype body = bytes.size() - 4;
    qToLittleEndian(printout::pageFileChecksum(QByteArrayView(bytes).first(body)), bytes.data() + body);
    return bytes;
}

// The number of bytes overwritten is the size of T, so callers name the type:
// patched<quint16>(good, 10, 65) writes two bytes, while a bare 65 would be an int and also
// overwrite the first two bytes of the paper width at 12.
template <typename T>
QByteArray patched(QByteArray bytes, qsizetype offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return sealed(bytes);
}

QByteArray patchedReal(const QByteArray &bytes, qsizetype offset, double value)
{
    // The bit pattern is copied, not converted, so NaN and infinity reach the file as they are, in
    // the same eight little-endian bytes as any other real.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return patched<quint64>(bytes, offset, bits);
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from its test at once, which is why a test can check an
// optional and dereference it on the next line.
class TestPageFile : public QObject
{
    Q_OBJECT

private slots:
    void checksumIsCrc32()
    {
        // The well-known check value of CRC-32 for these nine digits. It pins the algorithm
        // itself, which a round trip cannot do, since saving and loading would agree on any other
        // sum too.
        QCOMPARE(printout::pageFileChecksum("123456789"), 0xCBF43926u);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QList<printout::PreparedPage>>("pages");
        ChartPage report;
        report.ageLabel()->setCaption(QStringLiteral("39.24"));
        QTest::newRow("the printed page") << QList<printout::PreparedPage>{*report.prepare()};
        QTest::newRow("sample") << QList<printout::PreparedPage>{samplePage()};
        printout::PreparedPage odd;
        odd.paper = QSizeF(297, 210);
        // Values at the edge of what is accepted: a box of no size with an empty text, then a
        // negative left, a tiny top, a width far beyond the paper, control characters, a no-break
        // space and a character outside the BMP.
        odd.items = {text({0, 0, 0, 0}, QString(), {QStringLiteral("Courier New"), 14, true, true}, printout::TextAlign::Center,
                          false),
                     text({-5.25, 1e-9, 4000, 0.1}, QStringLiteral("tab\tnewline\n\u00A0\U0001F9B7"))};
        QTest::newRow("odd values") << QList<printout::PreparedPage>{odd};
        printout::PreparedPage empty;
        // A page without items is valid, unlike a file without pages, and a paper side of 2000 mm
        // is still accepted; refused_data() has 3000 mm refused.
        empty.paper = QSizeF(10, 2000);
        QTest::newRow("three pages, one empty") << QList<printout::PreparedPage>{samplePage(), empty, odd};
    }

    void roundTrip()
    {
        QFETCH(QList<printout::PreparedPage>, pages);
        const std::optional<QByteArray> bytes = printout::savePageFile(pages);
        QVERIFY(bytes);
        // The length is given because the literal ends in a zero byte, the high byte of version 1,
        // at which a plain C string would stop.
        QVERIFY(bytes->startsWith(QByteArray("QRNPAGE\x1A\x01\x00", 10)));
        const printout::PageFileResult loaded = printout::loadPageFile(*bytes);
        QCOMPARE(loaded.error, PageFileError::None);
        QCOMPARE(loaded.pages, pages);
    }

    // A page with a hatched box is saved in the second version, and only such a page; a
    // first-version file cannot hold one, nor the second a kind after it.
    void hatchedBoxNeedsTheSecondVersion()
    {
        ChartPage report;
        report.setUnknownTeeth({0, 17});
        const QList<printout::PreparedPage> pages{*report.prepare()};
        const std::optional<QByteArray> bytes = printout::savePageFile(pages);
        QVERIFY(bytes);
        QVERIFY(bytes->startsWith(QByteArray("QRNPAGE\x1A\x02\x00", 10)));
        const printout::PageFileResult loaded = printout::loadPageFile(*bytes);
        QCOMPARE(loaded.error, PageFileError::None);
        QCOMPARE(loaded.pages, pages);

        printout::PreparedPage hatched = samplePage();
        // Only the kind changes. The item before it keeps its length, so offset 85 holds in this
        // file as well.
        hatched.items[1].kind = printout::ItemKind::HatchedBox; // its kind at 85, after the text
        const QByteArray second = *printout::savePageFile({hatched});
        QVERIFY(second.startsWith(QByteArray("QRNPAGE\x1A\x02\x00", 10)));
        QCOMPARE(second.at(85), char(printout::ItemKind::HatchedBox));
        QCOMPARE(printout::loadPageFile(second).pages, QList<printout::PreparedPage>{hatched});
        // Both patches give a kind the stated version does not have: the hatched box under version
        // 1, then kind 5 under version 2. The error is a bad value, not an unsupported version, as
        // both versions are known.
        QCOMPARE(printout::loadPageFile(patched<quint16>(second, 8, 1)).error, PageFileError::BadValue);
        QCOMPARE(printout::loadPageFile(patched<quint8>(second, 85, 5)).error, PageFileError::BadValue);
        QVERIFY(sampleFile().startsWith(QByteArray("QRNPAGE\x1A\x01\x00", 10)));
    }

    // Whatever the age field and the expert box hold prints, and the page saves and loads
    // back whole: up to 32767 UTF-16 units, three bytes of UTF-8 each, as the page wraps
    // them. Such a page is written in the third version (with a hatched box, which the
    // second brought, as well).
    void longestTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("expert");
        // The phrase has 11 characters, so 2979 repeats make 32769, cut to 32767.
        QTest::newRow("Cyrillic, with blanks") << QString(u16(u"сорок пять ")).repeated(2979).left(32767)
                                               << QString(32767, u'э');
        // 32767 characters of three bytes make 98301 bytes, more than a two-byte length could
        // state (65535).
        QTest::newRow("CJK, three bytes each") << QString(32767, QChar(0x9f8d)) << QString(32767, QChar(0x9f8d));
        // Each character is a surrogate pair, so 16383 of them are 32766 units, the most whole
        // pairs that stay within 32767, and 65532 bytes of UTF-8.
        QTest::newRow("beyond the BMP") << QString::fromUcs4(U"\U0001F9B7").repeated(16383)
                                        << QString::fromUcs4(U"\U0001F9B7").repeated(16383);
    }

    void longestTextsRoundTrip()
    {
        QFETCH(QString, age);
        QFETCH(QString, expert);
        ChartPage report;
        report.ageLabel()->setCaption(age);
        report.expertLabel()->setCaption(expert);
        report.setUnknownTeeth({3});
        const QList<printout::PreparedPage> pages{*report.prepare()};
        const std::optional<QByteArray> bytes = printout::savePageFile(pages);
        QVERIFY(bytes);
        // The version is the two bytes after the eight of the magic. The hatched box alone would
        // give 2; the long texts raise it to 3.
        QCOMPARE(qFromLittleEndian<quint16>(bytes->constData() + 8), quint16(3));
        const printout::PageFileResult loaded = printout::loadPageFile(*bytes);
        QCOMPARE(loaded.error, PageFileError::None);
        QCOMPARE(loaded.pages, pages);

        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("длинный.qrp"));
        // An empty string means the file was written; otherwise the string is the reason.
        QCOMPARE(printout::writePageFile(fileName, pages), QString());
        QString ioError;
        // Reading reports two kinds of failure apart: trouble with the file itself through
        // ioError, trouble with its contents through the result's error.
        const printout::PageFileResult read = printout::readPageFile(fileName, &ioError);
        QCOMPARE(ioError, QString());
        QCOMPARE(read.error, PageFileError::None);
        QCOMPARE(read.pages, pages);
    }

    // A file is in the lowest version that holds its pages: one that claims a later
    // version would not save back as it was read, and no program writes it.
    void laterVersionThanNeededRefused()
    {
        // The sample has no hatched box and only a short text, so version 1 is enough for it and a
        // claim of 2 is refused.
        QCOMPARE(printout::loadPageFile(patched<quint16>(sampleFile(), 8, 2)).error, PageFileError::BadValue);
        printout::PreparedPage page = samplePage();
        // One byte per character, so 4097 bytes: one more than the earlier versions hold.
        page.items[0].text = QString(4097, u'x');
        const QByteArray third = *printout::savePageFile({page});
        QCOMPARE(qFromLittleEndian<quint16>(third.constData() + 8), quint16(3));
        // The text's length, four bytes from 79, then the text.
        QCOMPARE(qFromLittleEndian<quint32>(third.constData() + 79), quint32(4097));
        QCOMPARE(printout::loadPageFile(third).pages, QList<printout::PreparedPage>{page});
        // One more than the longest text allowed, 131068 bytes. The file is far shorter than that,
        // yet the answer is a bad value and not a truncated file: the limit counts before the
        // bytes left.
        QCOMPARE(printout::loadPageFile(patched<quint32>(third, 79, 4 * 32767 + 1)).error, PageFileError::BadValue);
        // The same page with a shorter text, written in the third version by hand.
        page.items[0].text = QString(4096, u'x');
        QByteArray padded = third;
        // Takes one character out of the text, which starts at 79 + 4 = 83. With the length
        // patched to 4096 and the checksum renewed, the file is consistent in all but its version,
        // so that is what gets it refused.
        padded.remove(83, 1);
        QCOMPARE(printout::loadPageFile(patched<quint32>(padded, 79, 4096)).error, PageFileError::BadValue);
    }

    // A page the format cannot hold is refused with a message that names the file.
    void refusedPageNamesTheFile()
    {
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("пустая.qrp"));
        const QString reason = printout::writePageFile(fileName, {});
        QVERIFY2(reason.contains(files::quotedFileName(fileName)), qPrintable(reason));
        // A refusal leaves no empty or partial file behind.
        QVERIFY(!QFile::exists(fileName));
    }

    void whatCannotBeSaved_data()
    {
        QTest::addColumn<QList<printout::PreparedPage>>("pages");
        QTest::newRow("no page") << QList<printout::PreparedPage>{};
        QTest::newRow("65 pages") << QList<printout::PreparedPage>(65, samplePage());
        printout::PreparedPage longText = samplePage();
        // 131069 ASCII characters, one byte over the limit that the loader applies too.
        longText.items[0].text = QString(4 * 32767 + 1, u'x');
        QTest::newRow("text of 131069 bytes") << QList<printout::PreparedPage>{longText};
        printout::PreparedPage noFamily = samplePage();
        noFamily.items[0].font.family.clear();
        QTest::newRow("no font family") << QList<printout::PreparedPage>{noFamily};
        printout::PreparedPage nanBox = samplePage();
        // The NaN sits in a rectangle, so the numbers of boxes are checked for shapes as well as
        // for texts.
        nanBox.items[1].box.setWidth(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("NaN width") << QList<printout::PreparedPage>{nanBox};
    }

    void whatCannotBeSaved()
    {
        QFETCH(QList<printout::PreparedPage>, pages);
        QVERIFY(!printout::savePageFile(pages));
    }

    // Rows built with patched() or patchedReal() carry a right checksum and so test the field
    // alone. The cut and appended rows mostly leave the checksum wrong and still expect Truncated
    // or TrailingData, so those errors take precedence over ChecksumMismatch.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PageFileError>("error");
        const QByteArray good = sampleFile();
        QTest::newRow("empty") << QByteArray() << PageFileError::NotAPageFile;
        QTest::newRow("other file") << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") << PageFileError::NotAPageFile;
        QTest::newRow("magic only") << good.left(8) << PageFileError::Truncated;
        QTest::newRow("header only") << good.left(12) << PageFileError::Truncated;
        // Ends after the paper width, before the height at 20. The next two rows end inside the
        // font size (65 to 72) and between the two letters of the text.
        QTest::newRow("cut in the paper size") << good.left(20) << PageFileError::Truncated;
        QTest::newRow("cut in an item") << good.left(70) << PageFileError::Truncated;
        QTest::newRow("cut in the text") << good.left(83) << PageFileError::Truncated;
        QTest::newRow("checksum missing") << good.left(good.size() - 4) << PageFileError::Truncated;
        QTest::newRow("one byte short") << good.left(good.size() - 1) << PageFileError::Truncated;
        QTest::newRow("bytes appended") << good + QByteArray("junk") << PageFileError::TrailingData;
        // The new checksum replaces the last four of the five zeros, so the sum is right and the
        // old checksum and one zero are left over after the last item.
        QTest::newRow("appended, sealed") << sealed(good + QByteArray(5, '\0')) << PageFileError::TrailingData;
        QByteArray flipped = good;
        // A low byte of the box's top. The number stays finite and in range, so only the checksum
        // can tell.
        flipped[40] = char(flipped[40] ^ 0x10);
        QTest::newRow("a bit flipped") << flipped << PageFileError::ChecksumMismatch;
        QByteArray badSum = good;
        badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] ^ 1);
        QTest::newRow("checksum wrong") << badSum << PageFileError::ChecksumMismatch;
        QTest::newRow("version 4") << patched<quint16>(good, 8, 4) << PageFileError::UnsupportedVersion;
        QTest::newRow("version 0") << patched<quint16>(good, 8, 0) << PageFileError::UnsupportedVersion;
        // Eight bytes over the limit, with the right magic. The version read from it would be 0,
        // so the expected TooLarge also shows that the size is judged before the version.
        QTest::newRow("oversized") << QByteArray("QRNPAGE\x1A", 8) + QByteArray(printout::PageFileMaxSize, '\0')
                                   << PageFileError::TooLarge;
        // Made on purpose, with a right checksum.
        QTest::newRow("no pages") << patched<quint16>(good, 10, 0) << PageFileError::BadValue;
        QTest::newRow("65 pages") << patched<quint16>(good, 10, 65) << PageFileError::BadValue;
        QTest::newRow("65535 pages") << patched<quint16>(good, 10, 65535) << PageFileError::BadValue;
        // Two is a permitted count, so the loader goes on to look for the second page and runs out
        // of bytes. A count over the limit, as in the rows above, is refused as a value.
        QTest::newRow("two pages claimed, one there") << patched<quint16>(good, 10, 2) << PageFileError::Truncated;
        QTest::newRow("paper NaN") << patchedReal(good, 12, std::nan("")) << PageFileError::BadValue;
        QTest::newRow("paper infinite") << patchedReal(good, 20, HUGE_VAL) << PageFileError::BadValue;
        QTest::newRow("paper 0 mm") << patchedReal(good, 12, 0) << PageFileError::BadValue;
        QTest::newRow("paper 3 m") << patchedReal(good, 20, 3000) << PageFileError::BadValue;
        QTest::newRow("4097 items") << patched<quint16>(good, 28, 4097) << PageFileError::BadValue;
        QTest::newRow("65535 items") << patched<quint16>(good, 28, 65535) << PageFileError::BadValue;
        QTest::newRow("more items than there") << patched<quint16>(good, 28, 4) << PageFileError::Truncated;
        // The third item's bytes are then left over before the checksum.
        QTest::newRow("fewer items than there") << patched<quint16>(good, 28, 2) << PageFileError::TrailingData;
        QTest::newRow("kind 0") << patched<quint8>(good, 30, 0) << PageFileError::BadValue;
        QTest::newRow("kind 4") << patched<quint8>(good, 30, 4) << PageFileError::BadValue;
        QTest::newRow("left NaN") << patchedReal(good, 31, std::nan("")) << PageFileError::BadValue;
        QTest::newRow("width negative") << patchedReal(good, 47, -1) << PageFileError::BadValue;
        QTest::newRow("height 1e300") << patchedReal(good, 55, 1e300) << PageFileError::BadValue;
        QTest::newRow("alignment 2") << patched<quint8>(good, 63, 2) << PageFileError::BadValue;
        QTest::newRow("unknown flag") << patched<quint8>(good, 64, 0x0C) << PageFileError::BadValue;
        QTest::newRow("font 0 pt") << patchedReal(good, 65, 0) << PageFileError::BadValue;
        QTest::newRow("font 1e6 pt") << patchedReal(good, 65, 1e6) << PageFileError::BadValue;
        QTest::newRow("family length 0") << patched<quint8>(good, 73, 0) << PageFileError::BadValue;
        // Longer than the whole sample, yet a bad value: the length is held against its limit
        // before the bytes are counted. The same goes for the text length 65535, while 4000 is
        // within the limit and so ends as Truncated.
        QTest::newRow("family length 255") << patched<quint8>(good, 73, 255) << PageFileError::BadValue;
        QTest::newRow("text length 65535") << patched<quint16>(good, 79, 65535) << PageFileError::BadValue;
        QTest::newRow("text longer than file") << patched<quint16>(good, 79, 4000) << PageFileError::Truncated;
        // 0xFF occurs nowhere in UTF-8, nor does 0xC0, which the next row puts in place of the "A"
        // of the family.
        QTest::newRow("text not UTF-8") << patched<quint8>(good, 81, 0xFF) << PageFileError::BadValue;
        QTest::newRow("family not UTF-8") << patched<quint8>(good, 74, 0xC0) << PageFileError::BadValue;
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PageFileError, error);
        const printout::PageFileResult result = printout::loadPageFile(bytes);
        QCOMPARE(result.error, error);
        // A failed load hands over no pages, not even those read before the error.
        QVERIFY(result.pages.isEmpty());
        QVERIFY(printout::pageFileErrorMessage(error, QStringLiteral("p.qrp")).contains(QStringLiteral("«p.qrp»")));
    }

    void messagesDiffer()
    {
        QSet<QString> seen;
        for (PageFileError e : {PageFileError::TooLarge, PageFileError::NotAPageFile, PageFileError::UnsupportedVersion,
                                PageFileError::Truncated, PageFileError::ChecksumMismatch, PageFileError::BadValue,
                                PageFileError::TrailingData})
            seen.insert(printout::pageFileErrorMessage(e, QStringLiteral("p.qrp")));
        // One for each error listed; two errors with the same message would make the set smaller.
        // None is left out, as it is no failure.
        QCOMPARE(seen.size(), 7);
        QVERIFY(!seen.contains(QString()));
    }

    // Every prefix of a good file is refused, none is taken as a page.
    void everyPrefixRefused()
    {
        const QByteArray good = sampleFile();
        // Stops one byte short of the whole file, which is valid, and starts with the empty array.
        for (qsizetype n = 0; n < good.size(); ++n)
            QVERIFY2(!printout::loadPageFile(good.left(n)).ok(), qPrintable(QString::number(n)));
    }
};

QTEST_MAIN(TestPageFile)
#include "tst_pagefile.moc"
