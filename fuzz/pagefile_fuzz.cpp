// Feeds arbitrary bytes to the page file loader. A file it accepts must save back to
// the very same bytes and must draw without trouble; anything else it must refuse with
// a message. Built by CMake with QUARNELIS_BUILD_FUZZERS; scripts/test.d/40-fuzz-pagefile.sh
// builds and runs it.
//
// The loader refuses a file whose checksum does not hold before it judges the values, and
// random bytes almost never carry the right checksum, so on their own they would seldom get
// past it. A checksum keeps out damage, not malice: whoever makes a hostile file writes the
// right one. So an input whose checksum is wrong is loaded twice: once as it is, which keeps
// the checksum test itself fuzzed, and once with its last four bytes replaced by the
// checksum of the bytes before them, which brings its values to the checks and the painter.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

#include "pagefile.h"

namespace {

constexpr qsizetype ChecksumSize = 4;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

printout::PageFileError loadSaveAndDraw(const QByteArray &bytes)
{
    const printout::PageFileResult result = printout::loadPageFile(bytes);
    if (!result.ok()) {
        if (!result.pages.isEmpty() || printout::pageFileErrorMessage(result.error, QStringLiteral("fuzz.qrp")).isEmpty())
            fail("refused without a message, or with pages");
        return result.error;
    }
    const std::optional<QByteArray> again = printout::savePageFile(result.pages);
    if (!again || *again != bytes)
        fail("an accepted file does not save back to the same bytes");
    QImage image(216, 280, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const printout::PreparedPage &page : result.pages)
        printout::drawPage(painter, page, 1.0);
    return result.error;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (loadSaveAndDraw(bytes) != printout::PageFileError::ChecksumMismatch)
        return 0;

    // Only the checksum was wrong, so the rest of the file is whole: mended, it is read the
    // same way, and nothing but its values can still be refused.
    QByteArray mended = bytes;
    const qsizetype body = mended.size() - ChecksumSize;
    qToLittleEndian(printout::pageFileChecksum(QByteArrayView(mended).first(body)), mended.data() + body);
    const printout::PageFileError error = loadSaveAndDraw(mended);
    if (error != printout::PageFileError::None && error != printout::PageFileError::BadValue)
        fail("a file whose checksum was mended is refused for something besides its values");
    return 0;
}
