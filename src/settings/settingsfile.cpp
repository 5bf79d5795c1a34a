#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtGlobal>

#include "filestore.h"

namespace settingsfile {
namespace {

// Strict UTF-8: a value that is not valid text is no value at all.
std::optional<QString> decodeValue(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> Values::value(QByteArrayView name) const
{
    const auto it = m_byName.constFind(name.toByteArray().toLower());
    if (it == m_byName.cend())
        return std::nullopt;
    return *it;
}

void Values::set(QByteArrayView name, const QString &text)
{
    m_byName.insert(name.toByteArray().toLower(), text);
}

void Values::remove(QByteArrayView name)
{
    m_byName.remove(name.toByteArray().toLower());
}

std::optional<Values> parse(QByteArrayView content)
{
    if (content.size() > MaxFileBytes || content.contains('\0'))
        return std::nullopt;
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);

    Values values;
    // Keys before any section header belong to [General].
    bool inGeneral = true;
    while (!content.isEmpty()) {
        const qsizetype newline = content.indexOf('\n');
        const QByteArrayView line = (newline < 0 ? content : content.first(newline)).trimmed();
        content = newline < 0 ? QByteArrayView() : content.sliced(newline + 1);

        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // A header without its closing bracket opens no section we know, so that
            // what follows it is not taken for general settings.
            inGeneral = line.endsWith(']')
                && line.sliced(1, line.size() - 2).trimmed().compare("General", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inGeneral)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView name = line.first(equals).trimmed();
        if (name.isEmpty())
            continue;
        // The last line of a name decides, as a value has one text; when that line's text
        // is unusable the value is missing.
        const std::optional<QString> text = decodeValue(line.sliced(equals + 1).trimmed());
        if (text && text->size() <= MaxValueLength)
            values.set(name, *text);
        else
            values.remove(name);
    }
    return values;
}

QString locate(QStringView configDirs)
{
    if (configDirs.isEmpty())
        configDirs = DefaultConfigDirs;
    for (const QStringView dir : configDirs.split(u':', Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(dir.toString()))
            continue;
        const QString path = dir.toString() + u'/' + RelativePath.toString();
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

std::optional<Values> load()
{
    const QString path = locate(qEnvironmentVariable("XDG_CONFIG_DIRS"));
    if (path.isEmpty())
        return std::nullopt;
    const files::ReadResult read = files::readBoundedFile(path, MaxFileBytes);
    if (!read.ok())
        return std::nullopt;
    return parse(read.bytes);
}

} // namespace settingsfile
