// Feeds arbitrary bytes to the page file loader. A file it accepts must save back to
// the very same bytes and must draw without trouble; anything else it must refuse with
// a message. Built by CMake with QUARNELIS_BUILD_FUZZERS; scripts/test.d/40-fuzz-pagefile.sh
// builds and runs it.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

#include "pagefile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const printout::PageFileResult result = printout::loadPageFile(bytes);
    if (!result.ok()) {
        if (!result.pages.isEmpty() || printout::pageFileErrorMessage(result.error).isEmpty()) {
            std::fprintf(stderr, "refused without a message, or with pages\n");
            std::abort();
        }
        return 0;
    }
    const std::optional<QByteArray> again = printout::savePageFile(result.pages);
    if (!again || *again != bytes) {
        std::fprintf(stderr, "an accepted file does not save back to the same bytes\n");
        std::abort();
    }
    QImage image(216, 280, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const printout::PreparedPage &page : result.pages)
        printout::drawPage(painter, page, 1.0);
    return 0;
}
