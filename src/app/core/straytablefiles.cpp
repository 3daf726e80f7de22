#include "straytablefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString normalised(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path.trimmed());
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p.isEmpty() ? QString() : QDir::cleanPath(p);
}

bool isRoot(const QString &path)
{
    return QDir(path).isRoot() || path == QLatin1String("/");
}

bool isInsideOrEqual(const QString &path, const QString &dir)
{
    return path == dir || path.startsWith(dir + QLatin1Char('/'));
}

} // namespace

QString StrayTableFiles::installDirOf(const QString &dataDir)
{
    const QString data = normalised(dataDir);
    const qsizetype slash = data.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : data.left(slash);
}

QStringList StrayTableFiles::remove(const QString &installDir, const QString &dataDir)
{
    const QString install = normalised(installDir);
    const QString data = normalised(dataDir);
    if (install.isEmpty() || isRoot(install) || (!data.isEmpty() && isInsideOrEqual(install, data)))
        return {};
    QStringList removed;
    const QFileInfoList entries =
        QDir(install).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        const QString suffix = entry.suffix();
        const bool tableFile = suffix.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0 ||
                               suffix.compare(QLatin1String("MB"), Qt::CaseInsensitive) == 0;
        if (!tableFile || entry.fileName().compare(QLatin1String("SYS_BACK_TABLE.DB"), Qt::CaseInsensitive) == 0)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            removed.append(entry.absoluteFilePath());
    }
    return removed;
}
