#include "translation.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList qtTranslationFolders()
{
    return {QStringLiteral(":/qt-translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool loadQtTranslation(QTranslator &translator, const QLocale &locale, const QStringList &folders)
{
    for (const QString &folder : folders)
        if (translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            return true;
    return false;
}
