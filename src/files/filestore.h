#pragma once

// The one way the program reads and writes its files. Experts keep their cases on USB
// sticks and shared folders that fill up or vanish, so a save must never leave less
// than was there: the new bytes go to a temporary file beside the target, every write,
// the flush to the disk and the close are checked, and only then does the temporary
// file take the target's place. A failure leaves the old file byte for byte and no
// temporary file behind. Reasons are in the user's words, in Russian.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include "testhook.h"

namespace files {

// Writes bytes as the whole new content of fileName. A symbolic link is followed to the
// end of its chain (up to 128 links, as QSaveFile does) and the file it names replaced,
// or made where the last link names nothing; the links stay as they are. Returns why it
// failed, saying that the old file is unchanged where there was one, or the empty text.
QString writeWholeFile(const QString &fileName, QByteArrayView bytes);

// Writes bytes as a new file of that name in the same way, but never in the place of
// anything that is there: the temporary file takes the name only where nothing has it,
// in one step, so that two programs writing into one folder cannot replace each other's
// file. Returns why it failed, or the empty text; *nameTaken (when given) tells a name
// that something already has from any other failure, for a caller that tries another.
QString writeNewFile(const QString &fileName, QByteArrayView bytes, bool *nameTaken = nullptr);

struct ReadResult {
    enum class Error { None, CannotRead, NotAFile, TooLarge };
    Error error = Error::None;
    QString reason; // why it was not read, in the user's words; empty when read
    QByteArray bytes;
    // When the file was last written, as its file system tells it (UTC); also given with
    // a file refused as too large. Invalid when it was not looked at.
    QDateTime modified;

    bool ok() const { return error == Error::None; }
};

// Reads a regular file of at most maxSize bytes. What is opened is what is looked at: it
// is opened without waiting (a pipe has no writer, another program may hold the file)
// and only then asked what it is, so a pipe or device put in its place meanwhile is
// refused as well and nothing can hang; a larger file is known by reading one byte past
// the limit, so it is never read whole.
ReadResult readBoundedFile(const QString &fileName, qsizetype maxSize);

// What a file held when the program read or wrote it, to tell later whether someone else
// (a second copy of the program, another PC at a shared folder) has written it since.
// Told by the content: the files are small, and the time a shared folder gives is no
// proof (FAT keeps it to two seconds, a network client may show one it has cached), so
// that two saves of the same size within it would pass for none. The time is kept to
// be shown, not compared.
struct FileStamp {
    qint64 size = -1;   // -1: nothing seen
    QByteArray hash;    // SHA-256 of the content
    QDateTime modified; // as ReadResult tells it; invalid for what the program wrote

    bool seen() const { return size >= 0; }
    bool sameContent(const FileStamp &other) const { return size == other.size && hash == other.hash; }
};

FileStamp stampOf(QByteArrayView content, const QDateTime &modified = {});
FileStamp stampOf(const ReadResult &read);

// The system's own words for an error code it gave (errno; on Windows a Win32 code, in
// Windows' language), for a failure the messages have no words of their own for.
QString systemErrorText(unsigned long code);

// Called with the temporary file's name before each piece of it is written (a piece is
// at most 1 MiB), so that a test can see what others could see of it at that moment.
using WriteStepHook = TestHook<struct WriteStepTag, void(const QString &temporary)>;

#ifdef Q_OS_WIN
// How long, in milliseconds, a save goes on trying to take the place of a file that another
// program has open: a virus scanner, the search indexer or a sync client opens a file just
// written for a moment, and a viewer closed meanwhile lets go of it. Only then is the user
// told that the file is open in another program.
constexpr int HeldFileRetryTime = 2000;

// Called before each try but the first to put the new file in the place of the old one,
// after the pause between them, so that a test can let go of the file at that moment.
using ReplaceRetryHook = TestHook<struct ReplaceRetryTag, void(const QString &target)>;

// Stands in for ReplaceFileW(target, temporary, backup) and returns its error code, 0 when
// replaced, so that a test can leave the files as each failure Windows reports leaves them.
using ReplaceFileHook =
    TestHook<struct ReplaceFileTag, unsigned long(const QString &target, const QString &temporary, const QString &backup)>;
#endif

// "64 КиБ", "4 МиБ": a size limit as a message states it.
QString sizeText(qsizetype bytes);

// A text as a message quotes it: whole up to 200 UTF-16 code units; a longer one keeps its
// start and its end with an ellipsis between, cut only between whole characters as the
// reader sees them. The one rule for every text a message names.
QString shortenedText(const QString &text);

// The text for a message about a file: its native path, shortened, in quotes.
QString quotedFileName(const QString &fileName);

// The same for any other text a message names (a caption that did not fit, an argument,
// a value read from a file).
QString quotedText(const QString &text);

} // namespace files
