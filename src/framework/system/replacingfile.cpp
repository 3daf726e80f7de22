#include "framework/system/replacingfile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file creation mask, read without changing it (umask() can only be read by setting
// it, which would briefly affect files that other threads create).
mode_t creationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Makes the rename that put a file into folder survive a power cut. File systems that cannot
// sync a folder refuse it (EINVAL); only an I/O error means the rename may be lost.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool synced = fsync(fd) == 0 || errno != EIO;
    ::close(fd);
    return synced;
}

} // namespace

ReplacingFile::ReplacingFile(QString target)
    : m_target(std::move(target))
{
    const QFileInfo info(m_target);
    m_file.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName().left(64) +
                           QStringLiteral(".XXXXXX"));
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::open()
{
    m_whole = true;
    m_open = m_file.open();
    if (!m_open)
        m_error = m_file.errorString();
    return m_open;
}

bool ReplacingFile::close()
{
    if (!m_file.isOpen())
        return m_open && m_whole;
    // A write that failed earlier left a gap that a later flush does not show.
    bool flushed = m_file.error() == QFileDevice::NoError && m_file.flush();
    if (!flushed)
        m_error = m_file.errorString();
    // On the disk before it can replace the target: a power cut after the rename must not leave
    // an empty or partial file under the real name.
    if (flushed && fsync(m_file.handle()) != 0) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        flushed = false;
    }
    m_file.close();
    // Remembered: a commit() after a failed close() must not put the incomplete file in place.
    m_whole = flushed;
    return flushed;
}

bool ReplacingFile::commit()
{
    if (!m_open || !close())
        return false;
    const QByteArray target = QFile::encodeName(m_target);
    const QByteArray temporary = QFile::encodeName(m_file.fileName());
    struct stat old
    {
    };
    const bool exists = lstat(target.constData(), &old) == 0;
    // A device, FIFO or socket under the name is not ours to replace.
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        m_error = QStringLiteral("%1 不是普通文件").arg(m_target);
        return false;
    }
    const bool replacesFile = exists && S_ISREG(old.st_mode);
    // Root restoring a user's file gives it back to the user (before chmod, since chown clears
    // set-id bits).
    const bool foreign = replacesFile && (old.st_uid != geteuid() || old.st_gid != getegid());
    if (foreign && chown(temporary.constData(), old.st_uid, old.st_gid) != 0) {
        // Others may not give files away: the file is then theirs, like a new one.
    }
    const mode_t mode = replacesFile ? old.st_mode & 07777 : (m_private ? 0600 : 0666) & ~creationMask();
    if (chmod(temporary.constData(), mode) != 0 || std::rename(temporary.constData(), target.constData()) != 0) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    m_file.setAutoRemove(false);
    m_open = false;
    if (!syncFolder(QFileInfo(m_target).absolutePath())) {
        m_error = QString::fromLocal8Bit(strerror(EIO));
        return false;
    }
    return true;
}

void ReplacingFile::discard()
{
    if (!m_open)
        return;
    m_file.close();
    m_file.remove();
    m_open = false;
}
