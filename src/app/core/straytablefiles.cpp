#include "app/core/straytablefiles.h"

#include "framework/system/filefunctions.h"
#include "framework/system/installation.h"

#include <QDir>

namespace {

QString normalised(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path);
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

bool StrayTableFiles::remove(const QString &installDir, const QString &dataDir)
{
    const QString install = normalised(installDir);
    const QString data = normalised(dataDir);
    if (install.isEmpty() || isRoot(install) || (!data.isEmpty() && isInsideOrEqual(install, data)))
        return false;
    // A folder the user chose for the data may sit in one holding other programs' files.
    if (!Installation::isMarkedInstallDir(install))
        return false;
    DeleteTablesExceptBackup(install);
    return true;
}
