#include "framework/system/filefunctions.h"

#include "framework/system/engineconfig.h"
#include "framework/system/replacingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// A folder that only its owner can use: a real directory (not a link), ours, mode 0700.
bool isPrivateFolder(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The path made absolute and canonical as far as it exists, so that a destination not yet
// created can be compared with its source.
QString resolvedPath(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList missing;
    while (!info.exists() && !info.isRoot()) {
        missing.prepend(info.fileName());
        info = QFileInfo(info.absolutePath());
    }
    QString base = info.canonicalFilePath();
    for (const QString &part : missing)
        base = QDir(base).filePath(part);
    return base;
}

// The copy takes the target's place (a link there included, not the file it points to) only
// once it is complete, so a copy that fails halfway (a full disk, a read error) leaves the file it
// would have replaced as it was. The copy has the source's permissions.
bool copyFile(const QString &from, const QString &to)
{
    if (QFileInfo(to).isDir())
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    ReplacingFile out(to);
    if (!out.open())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (out.device().write(buffer, read) != read)
            return false;
    }
    return out.commit() && QFile::setPermissions(to, in.permissions());
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    // A folder that cannot be read would list as empty and pass for copied.
    if (!source.isReadable())
        return false;
    bool ok = true;
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            ok = copyFolder(entry.filePath(), target) && ok;
        else if (entry.isFile())
            ok = copyFile(entry.filePath(), target) && ok;
    }
    return ok;
}

} // namespace

QString ParentFolder(const QString &path)
{
    const qsizetype last = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (last < 0)
        return {};
    if (last == 0)
        return path.left(1);
    return path.left(last);
}

QString TempFolder()
{
    const QString shared = QDir::tempPath();
    const QString own = QDir(shared).filePath(QStringLiteral("daderozo-%1").arg(::getuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (isPrivateFolder(own))
        return own;
    // Someone else holds that name: make a fresh private folder for this process instead.
    static QString fallback;
    if (fallback.isEmpty() || !isPrivateFolder(fallback)) {
        QByteArray pattern = QFile::encodeName(QDir(shared).filePath(QStringLiteral("daderozo-XXXXXX")));
        if (::mkdtemp(pattern.data()))
            fallback = QFile::decodeName(pattern);
    }
    return fallback;
}

bool IsFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool CopyFiles(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    if (from.isEmpty() || to.isEmpty() || !source.exists())
        return false;
    if (source.isFile() && !source.isDir()) {
        const QString target = QFileInfo(to).isDir() ? QDir(to).filePath(source.fileName()) : to;
        return resolvedPath(target) != resolvedPath(from) && QDir().mkpath(QFileInfo(target).absolutePath()) &&
               copyFile(from, target);
    }
    const QString sourcePath = resolvedPath(from);
    const QString targetPath = resolvedPath(to);
    const QString inside = sourcePath.endsWith(QLatin1Char('/')) ? sourcePath : sourcePath + QLatin1Char('/');
    if (targetPath == sourcePath || targetPath.startsWith(inside))
        return false;
    return copyFolder(from, to);
}

void DeleteTablesExceptBackup(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString suffix = entry.suffix();
        const bool table = suffix.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0 ||
                           suffix.compare(QLatin1String("MB"), Qt::CaseInsensitive) == 0;
        if (table && entry.fileName().compare(QLatin1String("SYS_BACK_TABLE.DB"), Qt::CaseInsensitive) != 0)
            QFile::remove(entry.filePath());
    }
}

QString AliasFolder(const QString &alias)
{
    const std::optional<EngineAlias> found = EngineConfig::find(alias);
    return found ? found->dataDir : QString();
}
