#pragma once

// The page file: a prepared report saved by the preview window and loaded back into it.
//
// It is the one file the program reads that someone else may have written, so the
// loader trusts nothing in it: every count, length and value is checked against a bound
// before it is used, the whole file is covered by a checksum, and a file that fails any
// check is refused as a whole with a message; nothing is changed by a refused file.
//
// Format, version 3. Integers are unsigned and little-endian; reals are IEEE 754
// binary64, little-endian; texts are UTF-8, length-prefixed, not terminated.
//
//   offset  size  field
//   0       8     magic: the bytes "QRNPAGE" followed by 0x1A
//   8       2     version: 1; 2 when an item is a hatched box; 3 when a text is longer
//                 than 4096 bytes (the lowest that holds the pages, and no other)
//   10      2     page count: 1 to 64
//   12      ...   the pages, one after the other
//   end-4   4     CRC-32 (ISO-HDLC, as in zip and PNG) of every byte before it
//
// A page:
//   8   paper width in mm (real, 10 to 2000)
//   8   paper height in mm (real, 10 to 2000)
//   2   item count: 0 to 4096
//   ... the items in drawing order
//
// An item:
//   1   kind: 1 text, 2 rectangle, 3 horizontal line, 4 hatched box (from version 2)
//   32  box: left, top, width, height in mm (four reals; left and top -2000 to 4000,
//       width and height 0 to 4000)
//   and for a text only:
//   1   alignment: 0 left, 1 centred
//   1   flags: bit 0 bold, bit 1 italic, bit 2 opaque white background; others 0
//   8   font size in points (real, 1 to 200)
//   1   font family length in bytes, 1 to 64, then the family
//   2   text length in bytes, 0 to 4096, then the text (versions 1 and 2)
//   4   text length in bytes, 0 to 131068, then the text (version 3: room for the
//       longest text a field of the window holds, however the page wraps it)
//
// Nothing may follow the checksum. A whole file is at most 4 MiB. A file is written in
// the lowest version that holds its pages: without a hatched box or a long text in
// version 1, byte for byte as before version 2 existed, so that a program that reads only
// version 1 loads it still.

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "preparedpage.h"

namespace printout {

constexpr qsizetype PageFileMaxSize = 4 * 1024 * 1024;
constexpr int PageFileFirstVersion = 1;
constexpr int HatchedBoxVersion = 2; // the first that holds a hatched box
constexpr int LongTextVersion = 3;   // the first whose texts may be longer than 4096 bytes
constexpr int PageFileVersion = 3;   // the newest this program reads

enum class PageFileError {
    None,
    TooLarge,
    NotAPageFile,
    UnsupportedVersion,
    Truncated,
    ChecksumMismatch,
    BadValue,
    TrailingData,
};

// The message shown for a refused file, naming it.
QString pageFileErrorMessage(PageFileError error, const QString &fileName);

struct PageFileResult {
    PageFileError error = PageFileError::None;
    QList<PreparedPage> pages; // empty unless error is None

    bool ok() const { return error == PageFileError::None; }
};

// The file's bytes for the pages, or nothing when they do not fit the format's bounds.
std::optional<QByteArray> savePageFile(const QList<PreparedPage> &pages);

// The CRC-32 that closes a page file.
quint32 pageFileChecksum(QByteArrayView bytes);

// Reads pages from a file's bytes; touches nothing but the bytes it is given.
PageFileResult loadPageFile(const QByteArray &data);

// Returns what failed, naming the file, or the empty text when all went well.
QString writePageFile(const QString &fileName, const QList<PreparedPage> &pages);

// Reads a page file, refusing one larger than the format allows before reading it whole.
PageFileResult readPageFile(const QString &fileName, QString *ioError);

} // namespace printout
