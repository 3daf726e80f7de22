#include "safety/archiveflag.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace ArchiveFlag {

namespace {

constexpr char kAttribute[] = "user.daderozo.archived";

QByteArray modificationStamp(const QByteArray &path)
{
    struct stat st
    {
    };
    if (lstat(path.constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

} // namespace

bool isSet(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    char value[64];
    const ssize_t n = lgetxattr(name.constData(), kAttribute, value, sizeof value);
    return n <= 0 || QByteArray(value, n) != modificationStamp(name);
}

QByteArray stamp(const QString &path)
{
    return modificationStamp(QFile::encodeName(path));
}

bool clear(const QString &path, const QByteArray &stamp)
{
    const QByteArray name = QFile::encodeName(path);
    return !stamp.isEmpty() && lsetxattr(name.constData(), kAttribute, stamp.constData(), size_t(stamp.size()), 0) == 0;
}

} // namespace ArchiveFlag
