#include "framework/system/datadirlock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataDirLock::DataDirLock(QString dataDir)
    : m_path(QDir(dataDir).filePath(fileName()))
{}

DataDirLock::~DataDirLock()
{
    unlock();
}

QString DataDirLock::fileName()
{
    return QStringLiteral("daderozo.lock");
}

bool DataDirLock::tryLock()
{
    if (m_state == State::Held)
        return true;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
        m_state = State::Failed;
        return false;
    }
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_state = State::Held;
        return true;
    }
    const int why = errno;
    ::close(m_fd);
    m_fd = -1;
    m_state = why == EWOULDBLOCK ? State::Busy : State::Failed;
    m_error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(strerror(why)));
    return false;
}

bool DataDirLock::lock(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!tryLock()) {
        if (m_state != State::Busy || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

void DataDirLock::unlock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor releases the lock
    m_fd = -1;
    if (m_state == State::Held)
        m_state = State::Unlocked;
}
