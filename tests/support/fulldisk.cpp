#include "support/fulldisk.h"

#include "framework/sql/database.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void setFileSizeLimit(rlim_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The largest of the database's files (the database, its journal or its write-ahead log).
qint64 largestDatabaseFile(Database &db)
{
    const QFileInfo file(db.handle().databaseName());
    qint64 largest = 0;
    for (const QFileInfo &f : file.dir().entryInfoList({file.fileName() + QLatin1Char('*')}, QDir::Files))
        largest = std::max(largest, f.size());
    return largest;
}

std::function<void()> applyLimit(Database &db, DiskLimit limit, qint64 headroom)
{
    if (limit == DiskLimit::FileSize) {
        std::signal(SIGXFSZ, SIG_IGN);
        setFileSizeLimit(rlim_t(largestDatabaseFile(db) + headroom));
        return [] { setFileSizeLimit(RLIM_INFINITY); };
    }
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA page_count"));
    const qint64 pages = q.next() ? q.value(0).toLongLong() : 0;
    q = db.exec(QStringLiteral("PRAGMA page_size"));
    const qint64 pageSize = q.next() ? q.value(0).toLongLong() : 4096;
    q.finish();
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + headroom / pageSize));
    return [&db] { db.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")); };
}

void writeAll(int fd, const QByteArray &data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

QStringList runWithFullDisk(Database &db, DiskLimit limit, qint64 headroom,
                            const std::function<QStringList(const std::function<void()> &lift)> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {QStringLiteral("no pipe")};
    const pid_t child = fork();
    if (child < 0)
        return {QStringLiteral("no child process")};
    if (child == 0) {
        close(fds[0]);
        QStringList report;
        try {
            report = work(applyLimit(db, limit, headroom));
        } catch (const std::exception &e) {
            report << QStringLiteral("uncaught: ") + QString::fromUtf8(e.what());
        }
        writeAll(fds[1], report.join(QLatin1Char('\n')).toUtf8());
        // Nothing of the parent's (its temporary folders, its test state) is cleaned up here.
        _exit(0);
    }
    close(fds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return {QStringLiteral("child process ended abnormally")};
    return QString::fromUtf8(out).split(QLatin1Char('\n'));
}
