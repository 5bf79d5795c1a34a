#include "pagefile.h"


#include <QtEndian>

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "filestore.h"
#include "printing.h"
#include "textlimit.h"

namespace printout {

namespace {

constexpr char Magic[8] = {'Q', 'R', 'N', 'P', 'A', 'G', 'E', '\x1A'};
constexpr int MaxPages = 64;
constexpr int MaxItems = 4096;
constexpr int MaxFamilyBytes = 64;
// A text of the first two versions, whose length is 16 bits.
constexpr int MaxShortTextBytes = 4096;
// A text of the third: any field's whole text as the page sets it, every UTF-16 unit
// three bytes of UTF-8 and a line break after each.
constexpr qsizetype MaxTextBytes = 4 * qsizetype(files::MaxFieldLength);
constexpr quint8 KnownFlags = 0x7;

quint32 crc32(const char *data, qsizetype size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool inRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

bool boxFits(const QRectF &box)
{
    return inRange(box.left(), -2000, 4000) && inRange(box.top(), -2000, 4000) && inRange(box.width(), 0, 4000)
        && inRange(box.height(), 0, 4000);
}

class Writer
{
public:
    void bytes(const char *data, qsizetype size) { m_out.append(data, size); }
    void u8(quint8 v) { m_out.append(static_cast<char>(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes(b, 4);
    }
    void real(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        bytes(b, 8);
    }
    QByteArray &data() { return m_out; }

private:
    QByteArray m_out;
};

// Reads forward through the bytes; once a read runs past the end every later read fails too.
class Reader
{
public:
    explicit Reader(const char *data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool take(qsizetype n, const char **at)
    {
        if (n < 0 || n > m_size - m_pos)
            return false;
        *at = m_data + m_pos;
        m_pos += n;
        return true;
    }
    bool u8(quint8 *v)
    {
        const char *at;
        if (!take(1, &at))
            return false;
        *v = static_cast<quint8>(*at);
        return true;
    }
    bool u16(quint16 *v)
    {
        const char *at;
        if (!take(2, &at))
            return false;
        *v = qFromLittleEndian<quint16>(at);
        return true;
    }
    bool u32(quint32 *v)
    {
        const char *at;
        if (!take(4, &at))
            return false;
        *v = qFromLittleEndian<quint32>(at);
        return true;
    }
    bool real(double *v)
    {
        const char *at;
        if (!take(8, &at))
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(at);
        std::memcpy(v, &bits, sizeof bits);
        return true;
    }
    qsizetype remaining() const { return m_size - m_pos; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// A strict decode: a text with a byte sequence that is not UTF-8 is refused, not repaired.
bool decodeUtf8(const char *data, qsizetype size, QString *out)
{
    // A leading byte order mark is kept as a character, so a text saves back as it came.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *out = decoder.decode(QByteArrayView(data, size));
    return !decoder.hasError();
}

// The lowest version that holds the pages: the second for a hatched box, the third for
// a text longer than the first two allow. Each file is written in it, so that an older
// program still reads every page it could hold.
quint16 versionFor(const QList<PreparedPage> &pages)
{
    quint16 version = PageFileFirstVersion;
    for (const PreparedPage &page : pages) {
        for (const PageItem &item : page.items) {
            if (item.kind == ItemKind::HatchedBox)
                version = std::max<quint16>(version, HatchedBoxVersion);
            else if (item.kind == ItemKind::Text && item.text.toUtf8().size() > MaxShortTextBytes)
                version = std::max<quint16>(version, LongTextVersion);
        }
    }
    return version;
}

// The highest item kind a version of the file may hold.
quint8 lastKindOf(quint16 version)
{
    return static_cast<quint8>(version >= HatchedBoxVersion ? ItemKind::HatchedBox : ItemKind::HorizontalLine);
}

PageFileError readItem(Reader &in, quint16 version, PageItem *item)
{
    quint8 kind;
    double left, top, width, height;
    if (!in.u8(&kind) || !in.real(&left) || !in.real(&top) || !in.real(&width) || !in.real(&height))
        return PageFileError::Truncated;
    if (kind < 1 || kind > lastKindOf(version))
        return PageFileError::BadValue;
    item->kind = static_cast<ItemKind>(kind);
    item->box = QRectF(left, top, width, height);
    if (!boxFits(item->box))
        return PageFileError::BadValue;
    if (item->kind != ItemKind::Text)
        return PageFileError::None;

    quint8 align, flags, familyLength;
    double pointSize;
    if (!in.u8(&align) || !in.u8(&flags) || !in.real(&pointSize) || !in.u8(&familyLength))
        return PageFileError::Truncated;
    if (align > 1 || (flags & ~KnownFlags) || !inRange(pointSize, 1, 200) || familyLength < 1
        || familyLength > MaxFamilyBytes)
        return PageFileError::BadValue;
    const char *family;
    if (!in.take(familyLength, &family))
        return PageFileError::Truncated;
    quint32 textLength = 0;
    if (version >= LongTextVersion) {
        if (!in.u32(&textLength))
            return PageFileError::Truncated;
    } else {
        quint16 shortLength;
        if (!in.u16(&shortLength))
            return PageFileError::Truncated;
        textLength = shortLength;
    }
    if (textLength > (version >= LongTextVersion ? MaxTextBytes : MaxShortTextBytes))
        return PageFileError::BadValue;
    const char *text;
    if (!in.take(textLength, &text))
        return PageFileError::Truncated;
    item->align = static_cast<TextAlign>(align);
    item->font.bold = flags & 1;
    item->font.italic = flags & 2;
    item->opaque = flags & 4;
    item->font.pointSize = pointSize;
    if (!decodeUtf8(family, familyLength, &item->font.family) || !decodeUtf8(text, textLength, &item->text))
        return PageFileError::BadValue;
    return PageFileError::None;
}

} // namespace

quint32 pageFileChecksum(QByteArrayView bytes)
{
    return crc32(bytes.data(), bytes.size());
}

QString pageFileErrorMessage(PageFileError error, const QString &fileName)
{
    const QString name = files::quotedFileName(fileName);
    switch (error) {
    case PageFileError::None:
        return {};
    case PageFileError::TooLarge:
        return QStringLiteral("Файл %1 слишком велик для файла страницы.").arg(name);
    case PageFileError::NotAPageFile:
        return QStringLiteral("Файл %1 не является файлом страницы.").arg(name);
    case PageFileError::UnsupportedVersion:
        return QStringLiteral("Версия файла страницы %1 не поддерживается.").arg(name);
    case PageFileError::Truncated:
        return QStringLiteral("Файл страницы %1 обрезан.").arg(name);
    case PageFileError::ChecksumMismatch:
        return QStringLiteral("Файл страницы %1 повреждён: контрольная сумма не совпадает.").arg(name);
    case PageFileError::BadValue:
        return QStringLiteral("Файл страницы %1 содержит недопустимые данные.").arg(name);
    case PageFileError::TrailingData:
        return QStringLiteral("За концом файла страницы %1 есть лишние данные.").arg(name);
    }
    return {};
}

std::optional<QByteArray> savePageFile(const QList<PreparedPage> &pages)
{
    if (pages.isEmpty() || pages.size() > MaxPages)
        return std::nullopt;
    const quint16 version = versionFor(pages);
    Writer out;
    out.bytes(Magic, sizeof Magic);
    out.u16(version);
    out.u16(static_cast<quint16>(pages.size()));
    for (const PreparedPage &page : pages) {
        if (!inRange(page.paper.width(), 10, 2000) || !inRange(page.paper.height(), 10, 2000)
            || page.items.size() > MaxItems)
            return std::nullopt;
        out.real(page.paper.width());
        out.real(page.paper.height());
        out.u16(static_cast<quint16>(page.items.size()));
        for (const PageItem &item : page.items) {
            if (!boxFits(item.box))
                return std::nullopt;
            out.u8(static_cast<quint8>(item.kind));
            out.real(item.box.left());
            out.real(item.box.top());
            out.real(item.box.width());
            out.real(item.box.height());
            if (item.kind != ItemKind::Text)
                continue;
            const QByteArray family = item.font.family.toUtf8();
            const QByteArray text = item.text.toUtf8();
            if (family.isEmpty() || family.size() > MaxFamilyBytes || text.size() > MaxTextBytes
                || !inRange(item.font.pointSize, 1, 200))
                return std::nullopt;
            out.u8(static_cast<quint8>(item.align));
            out.u8(static_cast<quint8>((item.font.bold ? 1 : 0) | (item.font.italic ? 2 : 0) | (item.opaque ? 4 : 0)));
            out.real(item.font.pointSize);
            out.u8(static_cast<quint8>(family.size()));
            out.bytes(family.constData(), family.size());
            if (version >= LongTextVersion)
                out.u32(static_cast<quint32>(text.size()));
            else
                out.u16(static_cast<quint16>(text.size()));
            out.bytes(text.constData(), text.size());
        }
    }
    out.u32(crc32(out.data().constData(), out.data().size()));
    if (out.data().size() > PageFileMaxSize)
        return std::nullopt;
    return out.data();
}

PageFileResult loadPageFile(const QByteArray &data)
{
    constexpr qsizetype HeaderSize = sizeof Magic + 2 + 2;
    constexpr qsizetype ChecksumSize = 4;
    if (data.size() > PageFileMaxSize)
        return {PageFileError::TooLarge, {}};
    if (data.size() < qsizetype(sizeof Magic) || std::memcmp(data.constData(), Magic, sizeof Magic) != 0)
        return {PageFileError::NotAPageFile, {}};
    if (data.size() < HeaderSize + ChecksumSize)
        return {PageFileError::Truncated, {}};
    const quint16 version = qFromLittleEndian<quint16>(data.constData() + sizeof Magic);
    if (version < PageFileFirstVersion || version > PageFileVersion)
        return {PageFileError::UnsupportedVersion, {}};

    const qsizetype bodySize = data.size() - ChecksumSize;
    const quint32 stored = qFromLittleEndian<quint32>(data.constData() + bodySize);
    const bool checksumOk = stored == crc32(data.constData(), bodySize);

    // The structure is read even when the checksum is wrong, so that a file cut short is
    // reported as truncated rather than as damaged.
    Reader in(data.constData() + HeaderSize, bodySize - HeaderSize);
    const quint16 pageCount = qFromLittleEndian<quint16>(data.constData() + sizeof Magic + 2);
    PageFileError error = PageFileError::None;
    QList<PreparedPage> pages;
    if (pageCount < 1 || pageCount > MaxPages)
        error = PageFileError::BadValue;
    for (int p = 0; error == PageFileError::None && p < pageCount; ++p) {
        PreparedPage page;
        double width, height;
        quint16 itemCount;
        if (!in.real(&width) || !in.real(&height) || !in.u16(&itemCount)) {
            error = PageFileError::Truncated;
            break;
        }
        if (!inRange(width, 10, 2000) || !inRange(height, 10, 2000) || itemCount > MaxItems) {
            error = PageFileError::BadValue;
            break;
        }
        page.paper = QSizeF(width, height);
        for (int i = 0; error == PageFileError::None && i < itemCount; ++i) {
            PageItem item;
            error = readItem(in, version, &item);
            if (error == PageFileError::None)
                page.items.append(std::move(item));
        }
        pages.append(std::move(page));
    }
    if (error == PageFileError::None && in.remaining() != 0)
        error = PageFileError::TrailingData;
    // No program writes a file in a later version than its pages need; read back, such a
    // file would save differently from what was read.
    if (error == PageFileError::None && version != versionFor(pages))
        error = PageFileError::BadValue;
    // A file cut short or with bytes appended breaks the checksum too; the plainer
    // message wins. Values out of bounds under a wrong checksum are damage, under a
    // right one a file made to be hostile.
    if (error == PageFileError::Truncated || error == PageFileError::TrailingData)
        return {error, {}};
    if (!checksumOk)
        return {PageFileError::ChecksumMismatch, {}};
    if (error != PageFileError::None)
        return {error, {}};
    return {PageFileError::None, std::move(pages)};
}

QString writePageFile(const QString &fileName, const QList<PreparedPage> &pages)
{
    const std::optional<QByteArray> bytes = savePageFile(pages);
    if (!bytes)
        return QStringLiteral("Страница не сохранена в файл %1: она не укладывается в формат файла страницы")
            .arg(files::quotedFileName(fileName));
    return saveFileBytes(fileName, *bytes);
}

PageFileResult readPageFile(const QString &fileName, QString *ioError)
{
    const files::ReadResult read = files::readBoundedFile(fileName, PageFileMaxSize);
    ioError->clear();
    switch (read.error) {
    case files::ReadResult::Error::None:
        return loadPageFile(read.bytes);
    case files::ReadResult::Error::TooLarge:
        return {PageFileError::TooLarge, {}};
    case files::ReadResult::Error::CannotRead:
    case files::ReadResult::Error::NotAFile:
        break;
    }
    *ioError = read.reason;
    return {PageFileError::NotAPageFile, {}};
}

} // namespace printout
