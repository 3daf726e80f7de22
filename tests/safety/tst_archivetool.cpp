#include "archivetestkit.h"
#include "framework/system/datadirlock.h"
#include "safety/tool/archivetool.h"
#include "sqlitefile.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ArchiveTestKit;

namespace {

volatile std::sig_atomic_t g_unhandled = 0;

// The terminal: the first progress line written to it comes with an interrupt, as if the user
// pressed Ctrl-C while it was shown.
class InterruptingTerminal : public QIODevice
{
public:
    InterruptingTerminal() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (!m_raised && QByteArray(data, length).contains('%')) {
            m_raised = true;
            std::raise(SIGINT);
        }
        return length;
    }

private:
    bool m_raised = false;
};

} // namespace

// The command-line tool: what it prints and its exit codes.
class TestArchiveTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_out, m_err;

    int run(const QStringList &args)
    {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out), err(&m_err);
        ArchiveTool tool(out, err, false);
        const int code = tool.run(args);
        out.flush();
        err.flush();
        return code;
    }

    QString path(const QString &name) const { return m_tmp.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(path("src/sub"));
        QVERIFY(writeFile(path("src/random.bin"), randomBytes(120000), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 6))));
        QVERIFY(writeFile(path("src/text.txt"), textBytes(70000)));
        QVERIFY(writeFile(path("src/sub/deep.txt"), "deep"));
        QDir().mkpath(path("odd"));
        QVERIFY(writeFile(path("odd/a.txt"), "a"));
        QVERIFY(writeFile(path("odd/z\x01"), "no restore could write this name"));
        QVERIFY(mkfifo(QFile::encodeName(path("fifo.bak")).constData(), 0600) == 0);
        QDir().mkpath(path("baddb"));
        QVERIFY(writeFile(path("baddb/daderozo.sqlite"), QByteArray(8192, 'x')));
    }

    void spannedRoundTrip()
    {
        QCOMPARE(run({"create", path("src"), path("set/a.bak"), "--volume-size", "40000"}), 4); // no folder yet
        QDir().mkpath(path("set"));
        QCOMPARE(run({"create", path("src"), path("set/a.bak"), "--volume-size", "40000"}), 0);
        QVERIFY(QFileInfo::exists(path("set/a.004")));
        QCOMPARE(run({"list", path("set/a.bak")}), 0);
        const QStringList lines = m_out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString::fromUtf8(stored(path("src/random.bin"))) + "\t120000\t2024-01-02 03:04:06");
        QCOMPARE(run({"verify", path("set/a.bak")}), 0);
        QVERIFY(m_out.contains("2个成员"));
        QCOMPARE(run({"extract", path("set/a.bak"), path("out")}), 0);
        QCOMPARE(readFile(path("out/random.bin")), randomBytes(120000));
        QCOMPARE(readFile(path("out/text.txt")), textBytes(70000));
    }

    void recursiveCreate()
    {
        QCOMPARE(run({"create", path("src"), path("r.bak"), "--recursive", "--level", "max"}), 0);
        QCOMPARE(run({"list", path("r.bak")}), 0);
        QCOMPARE(m_out.count('\n'), 3);
        QVERIFY(m_out.startsWith(QString::fromUtf8(stored(path("src/sub/deep.txt")))));
    }

    void createTakesTheDatabaseFromASnapshot()
    {
        // The program has the database open: its last commits are only in the -wal file.
        QDir().mkpath(path("live"));
        SqliteFile program(path("live/daderozo.sqlite"));
        QVERIFY(program.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                             "CREATE TABLE t (x); INSERT INTO t VALUES (42);"));
        QVERIFY(QFileInfo::exists(path("live/daderozo.sqlite-wal")));
        QCOMPARE(run({"create", path("live"), path("live.bak")}), 0);
        QCOMPARE(run({"list", path("live.bak")}), 0);
        QCOMPARE(m_out.count('\n'), 1);
        QVERIFY2(m_out.startsWith(path("live/daderozo.sqlite") + '\t', Qt::CaseInsensitive), qPrintable(m_out));
        QCOMPARE(run({"extract", path("live.bak"), path("liveout")}), 0);
        QCOMPARE(SqliteFile(path("liveout/daderozo.sqlite")).text("SELECT x FROM t"), QStringLiteral("42"));
    }

    // The database holds the users' passwords: a new archive of it, and the database restored
    // where there was none, are their owner's only, as the installation's database is. Other
    // files and an archive without the database keep the usual permissions.
    void theBooksStayPrivate()
    {
        const mode_t mask = umask(022);
        const auto restoreMask = qScopeGuard([mask] { umask(mask); });
        QVERIFY(QDir().mkpath(path("private")));
        QVERIFY(SqliteFile(path("private/daderozo.sqlite")).exec("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
        QVERIFY(writeFile(path("private/notes.txt"), "notes"));
        const auto mode = [this](const QString &name) {
            struct stat s
            {
            };
            return stat(QFile::encodeName(path(name)).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
        };
        QCOMPARE(run({"create", path("private"), path("private.bak")}), 0);
        QCOMPARE(mode("private.bak"), 0600);
        QVERIFY(QDir().mkpath(path("spanned")));
        QCOMPARE(run({"create", path("src"), path("spanned/s.bak"), "--volume-size", "40000"}), 0);
        QCOMPARE(mode("spanned/s.bak"), 0644);
        QCOMPARE(mode("spanned/s.002"), 0644);
        QCOMPARE(run({"extract", path("private.bak"), path("restored")}), 0);
        QCOMPARE(mode("restored/daderozo.sqlite"), 0600);
        QCOMPARE(mode("restored/notes.txt"), 0644);
        QCOMPARE(SqliteFile(path("restored/daderozo.sqlite")).text("SELECT x FROM t"), QStringLiteral("1"));
    }

    void interruptRemovesUnfinishedWork_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("left"); // the directory that must hold nothing new
        QTest::newRow("create") << QStringList{"create",        path("src"), path("stop/a.bak"),
                                               "--volume-size", "40000",     "--force"}
                                << path("stop");
        QTest::newRow("extract") << QStringList{"extract", path("whole.bak"), path("stopout")} << path("stopout");
    }
    void interruptRemovesUnfinishedWork()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, left);
        QDir().mkpath(path("stop"));
        QDir().mkpath(path("stopout"));
        if (!QFileInfo::exists(path("whole.bak")))
            QCOMPARE(run({"create", path("src"), path("whole.bak")}), 0);
        QVERIFY(writeFile(left + "/a.bak", "earlier"));
        // Were the tool to leave the interrupt to this handler, it would run to its end.
        g_unhandled = 0;
        const auto previous = std::signal(SIGINT, [](int) { g_unhandled = 1; });
        InterruptingTerminal terminal;
        QTextStream out(&m_out), err(&terminal);
        const int code = ArchiveTool(out, err, true).run(args);
        err.flush();
        const bool unhandled = g_unhandled != 0;
        std::signal(SIGINT, previous);
        QVERIFY(!unhandled);
        QCOMPARE(code, 5);
        QCOMPARE(entriesBelow(left), QStringList{"a.bak"});
        QCOMPARE(readFile(left + "/a.bak"), QByteArray("earlier"));
    }

    void extractDoesNotLetNamesakesOverwriteEachOther_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("all") << "all";
        QTest::newRow("no-overwrite") << "no-overwrite";
    }
    void extractDoesNotLetNamesakesOverwriteEachOther()
    {
        // Recursion collects files of one name from several directories; extracting puts every
        // member straight into one directory.
        QFETCH(QString, mode);
        QDir().mkpath(path("clash/sub"));
        QVERIFY(writeFile(path("clash/sub/a.txt"), "deep"));
        QVERIFY(writeFile(path("clash/a.txt"), "top"));
        QVERIFY(writeFile(path("clash/b.txt"), "b"));
        QCOMPARE(run({"create", path("clash"), path("clash.bak"), "--recursive"}), 0);
        const QString out = path("clash-" + mode);
        QCOMPARE(run({"extract", path("clash.bak"), out, "--mode", mode}), 4);
        QVERIFY2(m_err.contains("a.txt"), qPrintable(m_err));
        QCOMPARE(entriesBelow(out), (QStringList{"a.txt", "b.txt"}));
        QCOMPARE(readFile(out + "/a.txt"), QByteArray("deep")); // the first one stays
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList() << 1 << "用法";
        QTest::newRow("unknown level") << QStringList{"create", path("src"), path("x.bak"), "--level", "9"} << 1
                                       << "用法";
        QTest::newRow("volume too small")
            << QStringList{"create", path("src"), path("x.bak"), "--volume-size", "100"} << 1 << "分卷大小";
        QTest::newRow("missing directory") << QStringList{"create", path("nope"), path("x.bak")} << 2 << "找不到目录";
        QTest::newRow("source that cannot be stored") << QStringList{"create", path("odd"), path("x.bak")} << 2
                                                      << QStringLiteral("不能读文件：") + path("odd/z\x01");
        QTest::newRow("database that fails its check")
            << QStringList{"create", path("baddb"), path("x.bak")} << 2
            << QStringLiteral("不能读文件：%1（").arg(path("baddb/daderozo.sqlite"));
        QTest::newRow("missing archive") << QStringList{"verify", path("nope.bak")} << 2 << "找不到备份文件";
        QTest::newRow("missing volume, verify") << QStringList{"verify", path("gap/a.bak")} << 2 << "找不到分卷";
        QTest::newRow("missing volume, extract")
            << QStringList{"extract", path("gap/a.bak"), path("gapout")} << 2 << "找不到分卷";
        QTest::newRow("archive that cannot be opened, list")
            << QStringList{"list", path("dir.bak")} << 2 << "不能读备份的文件";
        QTest::newRow("archive that cannot be opened, extract")
            << QStringList{"extract", path("dir.bak"), path("dirout")} << 2 << "不能读备份的文件";
        QTest::newRow("volume that cannot be opened, verify")
            << QStringList{"verify", path("unopenable/a.bak")} << 2 << "找不到分卷";
        QTest::newRow("volume that cannot be opened, extract")
            << QStringList{"extract", path("unopenable/a.bak"), path("unopenableout")} << 2 << "找不到分卷";
        QTest::newRow("damaged, list") << QStringList{"list", path("bad.bak")} << 3 << "无效的备份文件";
        QTest::newRow("damaged, verify") << QStringList{"verify", path("bad.bak")} << 3 << "无效的备份文件";
        QTest::newRow("damaged, extract")
            << QStringList{"extract", path("bad.bak"), path("badout")} << 3 << "无效的备份文件";
        QTest::newRow("archive not writable")
            << QStringList{"create", path("src"), path("no/dir/x.bak")} << 4 << "不能写备份的文件";
        QTest::newRow("archive name not a file")
            << QStringList{"create", path("src"), path("fifo.bak")} << 4 << "不能写备份的文件";
        QTest::newRow("target not writable")
            << QStringList{"extract", path("good.bak"), path("src/text.txt")} << 4 << "不能读文件";
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        if (!QFileInfo::exists(path("bad.bak"))) {
            QDir().mkpath(path("gap"));
            QCOMPARE(run({"create", path("src"), path("gap/a.bak"), "--volume-size", "40000"}), 0);
            QVERIFY(QFile::remove(path("gap/a.003")));
            QCOMPARE(run({"create", path("src"), path("good.bak")}), 0);
            QByteArray bytes = readFile(path("good.bak"));
            bytes.chop(4); // no end marker
            QVERIFY(writeFile(path("bad.bak"), bytes));
            QDir().mkpath(path("dir.bak"));
            QDir().mkpath(path("unopenable"));
            QCOMPARE(run({"create", path("src"), path("unopenable/a.bak"), "--volume-size", "40000"}), 0);
            QVERIFY(QFile::remove(path("unopenable/a.002")));
            QVERIFY(QDir().mkpath(path("unopenable/a.002")));
        }
        QCOMPARE(run(args), code);
        QVERIFY2(m_err.contains(message), qPrintable(m_err));
    }

    // A folder create cannot list (or whose entries it cannot examine) would be missing from an
    // archive reported complete. Root reads every folder, so as root create runs in a child
    // process that has become an unprivileged user.
    void createRefusesWhatItCannotList_data()
    {
        QTest::addColumn<QString>("locked"); // below the source folder; "" for the folder itself
        QTest::addColumn<int>("mode");       // given to the locked folder
        QTest::addColumn<bool>("recursive");
        QTest::newRow("the folder itself") << "" << 0300 << false;
        QTest::newRow("a subfolder") << "sub" << 0300 << true;
        QTest::newRow("a subfolder that cannot be searched") << "sub" << 0644 << true;
    }
    void createRefusesWhatItCannotList()
    {
        QFETCH(QString, locked);
        QFETCH(int, mode);
        QFETCH(bool, recursive);
        QTemporaryDir shared; // reachable by the unprivileged user
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QString source = shared.filePath("src"), archive = shared.filePath("out.bak");
        QVERIFY(QDir().mkpath(source + "/sub"));
        QVERIFY(writeFile(source + "/top.txt", "top"));
        QVERIFY(writeFile(source + "/sub/deep.txt", "deep"));
        QVERIFY(QFile::setPermissions(source, QFileDevice::Permissions(0x7755)));
        const QString folder = locked.isEmpty() ? source : source + '/' + locked;
        QVERIFY(chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        const auto cleanUp = qScopeGuard([&] { chmod(QFile::encodeName(folder).constData(), 0700); });
        QStringList args{"create", source, archive};
        if (recursive)
            args << "--recursive";
        const auto refused = [&] { return run(args) == 2 && m_err.contains(folder) && !QFileInfo::exists(archive); };
        if (geteuid() != 0) {
            QVERIFY2(refused(), qPrintable(m_err));
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            const bool asNobody = setgid(65534) == 0 && setuid(65534) == 0;
            _exit(!asNobody ? 2 : refused() ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // What create would write over: its own source, or a file that is not an archive.
    void createRefusesToOverwrite_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::newRow("a file it backs up")
            << QStringList{"create", path("own"), path("own/books.dat")} << path("own/books.dat") << 6;
        QTest::newRow("inside, forced") << QStringList{"create", path("own"), path("own/books.dat"), "--force"}
                                        << path("own/books.dat") << 6;
        QTest::newRow("below it, through a link")
            << QStringList{"create", path("ownlink"), path("own/sub/new.bak"), "--recursive"} << path("own/sub/new.bak")
            << 6;
        QTest::newRow("a file that is not an archive")
            << QStringList{"create", path("own"), path("notes.txt")} << path("notes.txt") << 6;
        QTest::newRow("not an archive, forced")
            << QStringList{"create", path("own"), path("notes.txt"), "--force"} << path("notes.txt") << 0;
        QTest::newRow("an archive of ours")
            << QStringList{"create", path("own"), path("old.bak")} << path("old.bak") << 0;
        QTest::newRow("a file where a volume would go")
            << QStringList{"create", path("own"), path("vol.bak"), "--volume-size", "40000"} << path("vol.002") << 6;
        QTest::newRow("a volume of ours")
            << QStringList{"create", path("own"), path("old.bak"), "--volume-size", "40000"} << path("old.bak") << 0;
        QTest::newRow("where a volume would go, forced")
            << QStringList{"create", path("own"), path("vol.bak"), "--volume-size", "40000", "--force"}
            << path("vol.bak") << 0;
    }
    void createRefusesToOverwrite()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, target);
        QFETCH(int, code);
        QVERIFY(QDir().mkpath(path("own/sub")));
        QVERIFY(writeFile(path("own/books.dat"), "the books"));
        QFile::link(path("own"), path("ownlink"));
        QVERIFY(writeFile(path("notes.txt"), "someone's notes"));
        QVERIFY(writeFile(path("vol.002"), "someone else's notes"));
        QCOMPARE(run({"create", path("src"), path("old.bak"), "--volume-size", "40000"}), 0);
        QVERIFY(QFileInfo::exists(path("old.002")));
        const QByteArray before = QFileInfo::exists(target) ? readFile(target) : QByteArray();

        QCOMPARE(run(args), code);
        if (code == 0) {
            QCOMPARE(run({"list", target}), 0);
            QVERIFY(m_out.contains("books.dat"));
        } else {
            QVERIFY(m_err.contains(target));
            QCOMPARE(QFileInfo::exists(target) ? readFile(target) : QByteArray(), before);
        }
    }

    // A running program holds its data directory's lock; extracting under it is refused.
    void extractRefusesADataDirectoryInUse()
    {
        QVERIFY(QDir().mkpath(path("inuse")));
        QVERIFY(writeFile(path("inuse/daderozo.sqlite"), "the books"));
        QCOMPARE(run({"create", path("src"), path("inuse.bak")}), 0);
        {
            DataDirLock program(path("inuse"));
            QVERIFY(program.tryLock());
            QCOMPARE(run({"extract", path("inuse.bak"), path("inuse")}), 6);
            QVERIFY(m_err.contains(path("inuse")));
            QVERIFY(!QFileInfo::exists(path("inuse/text.txt")));
        }
        QCOMPARE(run({"extract", path("inuse.bak"), path("inuse")}), 0);
        QCOMPARE(readFile(path("inuse/text.txt")), textBytes(70000));
    }

    // A backup of a data directory carries the lock file; restoring it would replace the file the
    // lock is taken on.
    void extractKeepsTheLockFile()
    {
        QVERIFY(QDir().mkpath(path("held")));
        QVERIFY(writeFile(path("held/books.dat"), "the books"));
        QVERIFY(writeFile(path("held/daderozo.lock"), ""));
        QCOMPARE(run({"create", path("held"), path("held.bak")}), 0);
        QVERIFY(QDir().mkpath(path("heldout")));
        QVERIFY(writeFile(path("heldout/daderozo.lock"), ""));
        const auto inode = [this] {
            struct stat s
            {
            };
            return stat(QFile::encodeName(path("heldout/daderozo.lock")).constData(), &s) == 0 ? s.st_ino : 0;
        };
        const auto before = inode();
        QCOMPARE(run({"extract", path("held.bak"), path("heldout")}), 0);
        QCOMPARE(readFile(path("heldout/books.dat")), QByteArray("the books"));
        QCOMPARE(inode(), before);
    }
};

QTEST_GUILESS_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"
