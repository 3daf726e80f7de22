#include "framework/system/replacingfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The file system calls that order a replacement, as this process made them.
QStringList g_calls;
// Set to make every fsync fail with an I/O error.
bool g_failFsync = false;

// Files are told by inode: the temporary file may have no name of its own until it is renamed.
QString inodeOf(int fd)
{
    struct stat st
    {
    };
    return fstat(fd, &st) == 0 ? QString::number(st.st_ino) : QString();
}

QString inodeOf(const QString &path)
{
    struct stat st
    {
    };
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_ino) : QString();
}

} // namespace

// Interposed: the executable's definitions take the place of the C library's.
extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    g_calls << QStringLiteral("fsync ") + inodeOf(fd);
    if (g_failFsync) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char *, const char *)>(dlsym(RTLD_NEXT, "rename"));
    g_calls << QStringLiteral("rename to ") + QFileInfo(QFile::decodeName(to)).fileName();
    return real(from, to);
}

class TestReplacingFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A power cut after commit() keeps the old file or the new one whole: the new file is on
    // the disk before the rename, and the rename is on the disk before commit() reports it.
    void newFileReachesTheDiskBeforeAndAfterTheRename_data()
    {
        QTest::addColumn<bool>("replacesOld");
        QTest::newRow("replacing a file") << true;
        QTest::newRow("new file") << false;
    }
    void newFileReachesTheDiskBeforeAndAfterTheRename()
    {
        QFETCH(bool, replacesOld);
        QTemporaryDir dir;
        const QString target = QDir(dir.path()).filePath(QStringLiteral("ledger.dat"));
        if (replacesOld) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ReplacingFile file(target);
        QVERIFY(file.open());
        file.device().write("new");
        g_calls.clear();
        QVERIFY2(file.commit(), qPrintable(file.errorString()));
        QCOMPARE(g_calls,
                 (QStringList{"fsync " + inodeOf(target), "rename to ledger.dat", "fsync " + inodeOf(dir.path())}));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("new"));
    }

    // A file that did not reach the disk whole never takes the target's place, not even when
    // commit() is called after close() has reported the failure.
    void fileThatFailedToCloseIsNotCommitted_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk full while flushing") << true;
        QTest::newRow("fsync fails") << false;
    }
    void fileThatFailedToCloseIsNotCommitted()
    {
        QFETCH(bool, diskFull);
        QTemporaryDir dir;
        const QString target = QDir(dir.path()).filePath(QStringLiteral("ledger.dat"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // The file-size limit is the process's: the file fills the disk in a child process.
        const pid_t child = fork();
        if (child == 0) {
            if (diskFull) {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{1000, 1000};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            g_failFsync = !diskFull;
            ReplacingFile file(target);
            const bool refused =
                file.open() && file.device().write(QByteArray(4000, 'n')) == 4000 && !file.close() && !file.commit();
            _exit(refused ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestReplacingFile)
#include "tst_replacingfile.moc"
