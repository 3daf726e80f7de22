#include "safety/databasesnapshot.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a connection however the copy ends.
struct Connection
{
    sqlite3 *db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

bool isBusy(int rc)
{
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// True when quick_check answers with the single row "ok".
bool passesQuickCheck(sqlite3 *db, QString &error)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE && rows == QStringList{QStringLiteral("ok")})
        return true;
    error = rc == SQLITE_DONE ? rows.join(QLatin1Char('\n')) : QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

} // namespace

DatabaseSnapshot::~DatabaseSnapshot()
{
    removeCompanions();
}

const QStringList &DatabaseSnapshot::companionSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

QString DatabaseSnapshot::filePrefix()
{
    return QStringLiteral("daderozo-snapshot-");
}

void DatabaseSnapshot::removeAbandoned()
{
    // Younger copies may belong to a snapshot that has not locked its file yet.
    constexpr time_t minimumAge = 60;
    const QDir folder(QDir::tempPath());
    for (const QString &name : folder.entryList({filePrefix() + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened
        {
        }, named{};
        // Only our own regular files, still under that name, unlocked and old enough.
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
            opened.st_mtime < time(nullptr) - minimumAge && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(path.constData(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlink(path.constData());
        ::close(fd);
    }
}

DatabaseSnapshot::Result DatabaseSnapshot::take(const QString &databasePath, int busyTimeoutMs)
{
    m_error.clear();
    struct stat st
    {
    };
    if (stat(QFile::encodeName(databasePath).constData(), &st) != 0 && errno == ENOENT)
        return Result::Missing;
    removeAbandoned();
    m_file.setFileTemplate(QDir::tempPath() + QLatin1Char('/') + filePrefix() + QStringLiteral("XXXXXX"));
    // Locked for as long as the file is open, so that no other backup takes it for abandoned.
    if (!m_file.open()) {
        m_error = m_file.errorString();
        return Result::Failed;
    }
    if (flock(m_file.handle(), LOCK_EX | LOCK_NB) != 0) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        return Result::Failed;
    }
    const bool ok = copy(databasePath, busyTimeoutMs);
    removeCompanions();
    return ok ? Result::Taken : Result::Failed;
}

bool DatabaseSnapshot::copy(const QString &databasePath, int busyTimeoutMs)
{
    Connection source, target;
    const QByteArray sourceName = QFile::encodeName(databasePath);
    // Read-write, so that SQLite can roll back a journal left by a writer that died; a database
    // on read-only media is still read.
    if (sqlite3_open_v2(sourceName.constData(), &source.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(source.db);
        source.db = nullptr;
        if (sqlite3_open_v2(sourceName.constData(), &source.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            m_error = source.error();
            return false;
        }
    }
    sqlite3_busy_timeout(source.db, busyTimeoutMs);
    if (sqlite3_open_v2(QFile::encodeName(m_file.fileName()).constData(), &target.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        m_error = target.error();
        return false;
    }
    // A scratch copy needs no journal of its own.
    sqlite3_exec(target.db, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup) {
        m_error = target.error();
        return false;
    }
    // All pages in one step: one read transaction, so the copy is one committed state.
    const QDeadlineTimer deadline(busyTimeoutMs);
    int rc;
    while (isBusy(rc = sqlite3_backup_step(backup, -1)) && !deadline.hasExpired())
        QThread::msleep(5);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        m_error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return passesQuickCheck(target.db, m_error);
}

void DatabaseSnapshot::removeCompanions()
{
    if (m_file.fileName().isEmpty())
        return;
    for (const QString &suffix : companionSuffixes())
        QFile::remove(m_file.fileName() + suffix);
}
