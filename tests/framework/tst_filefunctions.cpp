#include "framework/system/engineconfig.h"
#include "framework/system/filefunctions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestFileFunctions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parentFolder()
    {
        QCOMPARE(ParentFolder("/soft/daderozo/Data"), QStringLiteral("/soft/daderozo"));
        QCOMPARE(ParentFolder("C:\\soft\\Data"), QStringLiteral("C:\\soft"));
        QCOMPARE(ParentFolder("/Data"), QStringLiteral("/"));
        QCOMPARE(ParentFolder("Data"), QString());
    }

    void tempFolderIsPrivate()
    {
        const QString folder = TempFolder();
        QVERIFY(IsFolder(folder));
        QVERIFY(QDir::cleanPath(folder) != QDir::cleanPath(QDir::tempPath()));
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0700);
        QCOMPARE(TempFolder(), folder);
    }

    void copyFilesCopiesFoldersAndRefusesItsOwnInside()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("DataFile");
        writeFile(from + "/F001", "one");
        writeFile(from + "/sub/G002", "two");
        QVERIFY(QFile::link(from + "/F001", from + "/link"));
        writeFile(dir.filePath("copy/F001"), "old");

        QVERIFY(CopyFiles(from, dir.filePath("copy")));
        QCOMPARE(readFile(dir.filePath("copy/F001")), QByteArray("one"));
        QCOMPARE(readFile(dir.filePath("copy/sub/G002")), QByteArray("two"));
        QVERIFY(!QFileInfo::exists(dir.filePath("copy/link")));

        QVERIFY(!CopyFiles(from, from + "/sub/inner"));
        QVERIFY(!QFileInfo::exists(from + "/sub/inner"));
        QVERIFY(!CopyFiles(from, from));
        QVERIFY(!CopyFiles(dir.filePath("missing"), dir.filePath("x")));

        QVERIFY(CopyFiles(from + "/F001", dir.filePath("single")));
        QCOMPARE(readFile(dir.filePath("single")), QByteArray("one"));
        QVERIFY(CopyFiles(from + "/F001", dir.filePath("new/folders/single")));
        QCOMPARE(readFile(dir.filePath("new/folders/single")), QByteArray("one"));
        QVERIFY(IsFolder(dir.filePath("copy")));
        QVERIFY(!IsFolder(dir.filePath("single")));
        QVERIFY(!IsFolder(QString()));
    }

    // A folder that cannot be read is a failed copy, not an empty folder copied.
    void unreadableFolderIsAFailedCopy()
    {
        if (::geteuid() == 0)
            QSKIP("folder permissions do not bind the administrator");
        QTemporaryDir dir;
        writeFile(dir.filePath("from/F001"), "one");
        writeFile(dir.filePath("from/locked/G002"), "two");
        QVERIFY(QFile::setPermissions(dir.filePath("from/locked"), QFileDevice::Permissions()));
        const bool copied = CopyFiles(dir.filePath("from"), dir.filePath("to"));
        QFile::setPermissions(dir.filePath("from/locked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!copied);
        QCOMPARE(readFile(dir.filePath("to/F001")), QByteArray("one"));
    }

    // A link where the copy goes is replaced by the copy; the file it points to stays as it was.
    void copyReplacesALinkNotWhatItPointsTo()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("from/F001"), "new");
        writeFile(dir.filePath("elsewhere/F001"), "keep");
        QDir().mkpath(dir.filePath("to"));
        QVERIFY(QFile::link(dir.filePath("elsewhere/F001"), dir.filePath("to/F001")));

        QVERIFY(CopyFiles(dir.filePath("from"), dir.filePath("to")));
        QVERIFY(!QFileInfo(dir.filePath("to/F001")).isSymLink());
        QCOMPARE(readFile(dir.filePath("to/F001")), QByteArray("new"));
        QCOMPARE(readFile(dir.filePath("elsewhere/F001")), QByteArray("keep"));
    }

    // A copy that cannot be finished (here: the disk takes no more than 16 KiB per file) leaves the
    // file it would have replaced as it was.
    void failedCopyKeepsTheFileItWouldReplace_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("one file") << false;
        QTest::newRow("folder") << true;
    }
    void failedCopyKeepsTheFileItWouldReplace()
    {
        QFETCH(bool, wholeFolder);
        QTemporaryDir dir;
        writeFile(dir.filePath("from/F001"), QByteArray(64 * 1024, 'n'));
        writeFile(dir.filePath("to/F001"), "old");

        struct rlimit before;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        small.rlim_cur = 16 * 1024;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool copied = wholeFolder ? CopyFiles(dir.filePath("from"), dir.filePath("to"))
                                        : CopyFiles(dir.filePath("from/F001"), dir.filePath("to/F001"));
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!copied);
        QCOMPARE(readFile(dir.filePath("to/F001")), QByteArray("old"));
        QCOMPARE(QDir(dir.filePath("to")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"F001"});
    }

    void deleteTablesKeepsTheBackupTable()
    {
        QTemporaryDir dir;
        for (const char *name : {"ZB_MONEY.DB", "ZB_MONEY.MB", "old.db", "SYS_BACK_TABLE.DB", "sys_back_table.db",
                                 "daderozo.sqlite", "notes.txt"})
            writeFile(dir.filePath(name), "x");
        QTemporaryDir outside;
        writeFile(outside.filePath("KEEP.DB"), "x");
        QVERIFY(QFile::link(outside.filePath("KEEP.DB"), dir.filePath("LINKED.DB")));
        QDir().mkpath(dir.filePath("Data.DB"));

        DeleteTablesExceptBackup(dir.path());
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        left.sort();
        QCOMPARE(left, (QStringList{"Data.DB", "LINKED.DB", "SYS_BACK_TABLE.DB", "daderozo.sqlite", "notes.txt",
                                    "sys_back_table.db"}));
        QVERIFY(QFileInfo::exists(outside.filePath("KEEP.DB")));
    }

    void aliasFolderComesFromTheEngineConfiguration()
    {
        EngineAlias alias;
        alias.name = QStringLiteral("TestAlias");
        alias.dataDir = QStringLiteral("/srv/daderozo/Data");
        QVERIFY(EngineConfig::registerAlias(alias));
        QCOMPARE(AliasFolder("TestAlias"), QStringLiteral("/srv/daderozo/Data"));
        QCOMPARE(AliasFolder("NoSuchAlias"), QString());
    }
};

QTEST_GUILESS_MAIN(TestFileFunctions)
#include "tst_filefunctions.moc"
