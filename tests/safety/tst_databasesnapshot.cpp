#include "archivetestkit.h"
#include "safety/archiveinspector.h"
#include "safety/databasesnapshot.h"
#include "safety/tzbbackupfile.h"
#include "sqlitefile.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstring>

using namespace ArchiveTestKit;

namespace {

constexpr char kWriterSwitch[] = "--write-transactions";

// The other program: transfers between accounts, each with a journal row of a few pages' worth,
// one transaction after another, a millisecond apart, until it is killed. After its first commit
// it says "ready". Without syncing, its commits hold the lock briefly, as an interactive
// program's would.
int writeTransactions(const char *path)
{
    SqliteFile db(QFile::decodeName(path));
    db.exec("PRAGMA synchronous = OFF");
    for (long n = 0;; QThread::usleep(1000), ++n) {
        const QByteArray transfer = QByteArray("BEGIN IMMEDIATE;"
                                               "UPDATE account SET balance = balance - ") +
                                    QByteArray::number(n % 97 + 1) + " WHERE id = " + QByteArray::number(n % 10) +
                                    "; UPDATE account SET balance = balance + " + QByteArray::number(n % 97 + 1) +
                                    " WHERE id = " + QByteArray::number((n * 7 + 3) % 10) +
                                    "; INSERT INTO journal (pad) VALUES (randomblob(3000 + abs(random() % 9000)));"
                                    " UPDATE counter SET n = n + 1;"
                                    " DELETE FROM journal WHERE id % 5 = 0 AND id < (SELECT max(id) - 20 FROM journal);"
                                    " UPDATE counter SET n = n - changes(); COMMIT;";
        if (!db.exec(transfer.constData())) {
            std::fprintf(stderr, "writer: %s\n", qPrintable(db.error()));
            db.exec("ROLLBACK");
            continue;
        }
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

} // namespace

// A database that another program keeps writing to is archived as a consistent snapshot.
class TestDatabaseSnapshot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    int m_case = 0;
    QString m_src, m_db;

    void newCase()
    {
        m_src = m_tmp.filePath(QString::number(++m_case) + "/data");
        QDir().mkpath(m_src);
        m_db = m_src + "/daderozo.sqlite";
    }

    // Ten accounts summing to 0, a journal and its row count.
    static bool createLedger(const QString &path, const char *journalMode)
    {
        SqliteFile db(path);
        return db.exec(QByteArray("PRAGMA journal_mode = ") + journalMode) &&
               db.exec("CREATE TABLE account (id INTEGER PRIMARY KEY, balance INTEGER NOT NULL);"
                       "CREATE TABLE journal (id INTEGER PRIMARY KEY, pad BLOB);"
                       "CREATE TABLE counter (n INTEGER NOT NULL); INSERT INTO counter VALUES (0);"
                       "WITH RECURSIVE i(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM i WHERE x < 9)"
                       " INSERT INTO account SELECT x, 0 FROM i;");
    }

    // The member names of the archive, last components only.
    static QStringList memberNames(const QString &archive)
    {
        QStringList names;
        for (const auto &m : ArchiveInspector::inspectFile(archive))
            names << QFileInfo(QString::fromUtf8(m.name)).fileName();
        return names;
    }

private Q_SLOTS:
    void liveDatabase_data()
    {
        QTest::addColumn<QByteArray>("journalMode");
        QTest::newRow("rollback journal") << QByteArray("DELETE");
        QTest::newRow("write-ahead log") << QByteArray("WAL");
    }
    void liveDatabase()
    {
        QFETCH(QByteArray, journalMode);
        newCase();
        QVERIFY(createLedger(m_db, journalMode.constData()));
        QVERIFY(writeFile(m_src + "/notes.txt", "notes"));
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {kWriterSwitch, m_db});
        const auto stop = qScopeGuard([&] {
            writer.kill();
            writer.waitForFinished();
        });
        QVERIFY(writer.waitForReadyRead(20000));
        QCOMPARE(writer.readAll(), QByteArray("ready\n"));
        QList<int> counts;
        for (int i = 0; i < 6; ++i) {
            const QString archive = m_tmp.filePath(QStringLiteral("%1/backup%2.bak").arg(m_case).arg(i));
            const QString out = m_tmp.filePath(QStringLiteral("%1/out%2").arg(m_case).arg(i));
            TZBBackupFile b;
            QVERIFY(b.backup(m_src, archive, true));
            QCOMPARE(memberNames(archive), (QStringList{"daderozo.sqlite", "notes.txt"}));
            QVERIFY(b.restore(archive, out));
            SqliteFile copy(out + "/daderozo.sqlite");
            QCOMPARE(copy.text("PRAGMA integrity_check"), QStringLiteral("ok"));
            QCOMPARE(copy.text("SELECT sum(balance) FROM account"), QStringLiteral("0"));
            QCOMPARE(copy.text("SELECT (SELECT n FROM counter) = (SELECT count(*) FROM journal)"), QStringLiteral("1"));
            counts << copy.text("SELECT n FROM counter").toInt();
            QTest::qWait(100);
        }
        QVERIFY2(counts.last() > counts.first(), "the writer was not writing meanwhile");
    }

    void uncheckpointedLogIsInTheSnapshot()
    {
        // A connection held open keeps its commits in the -wal file only.
        newCase();
        QVERIFY(createLedger(m_db, "WAL"));
        SqliteFile open(m_db);
        QVERIFY(open.exec("PRAGMA wal_autocheckpoint = 0; UPDATE account SET balance = 5 WHERE id = 1;"
                          "UPDATE account SET balance = -5 WHERE id = 2;"));
        QVERIFY(QFileInfo(m_db + "-wal").size() > 0);
        const QString archive = m_tmp.filePath(QString::number(m_case) + "/b.bak");
        const QString out = m_tmp.filePath(QString::number(m_case) + "/out");
        TZBBackupFile b;
        QVERIFY(b.backup(m_src, archive, true));
        QCOMPARE(memberNames(archive), QStringList{"daderozo.sqlite"});
        QVERIFY(b.restore(archive, out));
        QCOMPARE(entriesBelow(out), QStringList{"daderozo.sqlite"});
        SqliteFile copy(out + "/daderozo.sqlite");
        QCOMPARE(copy.text("SELECT balance FROM account WHERE id = 1"), QStringLiteral("5"));
    }

    void restoreRemovesTheReplacedDatabasesCompanions()
    {
        // What a program that died left beside the database the restore replaces.
        newCase();
        QVERIFY(createLedger(m_db, "DELETE"));
        const QString archive = m_tmp.filePath(QString::number(m_case) + "/b.bak");
        const QString out = m_tmp.filePath(QString::number(m_case) + "/out");
        TZBBackupFile b;
        QVERIFY(b.backup(m_src, archive, true));
        QDir().mkpath(out);
        for (const char *name : {"daderozo.sqlite", "daderozo.sqlite-journal", "daderozo.sqlite-wal",
                                 "daderozo.sqlite-shm", "other.sqlite-wal"})
            QVERIFY(writeFile(out + "/" + name, randomBytes(5000)));
        QVERIFY(b.restore(archive, out));
        QCOMPARE(entriesBelow(out), (QStringList{"daderozo.sqlite", "other.sqlite-wal"}));
        QCOMPARE(SqliteFile(out + "/daderozo.sqlite").text("PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    void snapshotThatFailsIsError1_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("damaged page") << "page";
    }
    void snapshotThatFailsIsError1()
    {
        QFETCH(QString, damage);
        newCase();
        if (damage == "garbage") {
            QVERIFY(writeFile(m_db, QByteArray(8192, 'x')));
        } else {
            QVERIFY(createLedger(m_db, "DELETE"));
            {
                SqliteFile db(m_db);
                QVERIFY(db.exec("INSERT INTO journal (pad) SELECT randomblob(100) FROM account, account, account"));
            }
            QFile file(m_db);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.size() > 4 * 4096);
            file.seek(2 * 4096 + 12); // the journal table's root page, over its cell pointers
            file.write(QByteArray(3000, '\xff'));
        }
        TZBBackupFile b;
        int error = 0;
        b.OnError = [&](int code, const QString &) { error = code; };
        const QString archive = m_tmp.filePath(QString::number(m_case) + "/b.bak");
        QVERIFY(!b.backup(m_src, archive, true));
        QCOMPARE(error, 1);
        QCOMPARE(b.currentFile(), m_db);
        QVERIFY(!b.errorDetail().isEmpty());
        QVERIFY(!QFileInfo::exists(archive));
    }

    // A backup killed outright leaves its copy of the database in the temporary folder; the next
    // snapshot removes such copies once they are a minute old, never one a live snapshot holds.
    void copiesLeftByKilledBackupsAreRemoved()
    {
        newCase();
        QVERIFY(createLedger(m_db, "DELETE"));
        const QString tmp = m_tmp.filePath(QString::number(m_case) + "/tmp");
        QVERIFY(QDir().mkpath(tmp));
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        const auto restoreTmp = qScopeGuard([&] { qputenv("TMPDIR", previous); });
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        const auto age = [](const QString &file, const QDateTime &when) {
            QFile f(file);
            return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
        };
        DatabaseSnapshot held;
        QCOMPARE(held.take(m_db), DatabaseSnapshot::Result::Taken);
        QVERIFY(held.fileName().startsWith(tmp + "/daderozo-snapshot-"));
        QVERIFY(age(held.fileName(), old));
        QVERIFY(writeFile(tmp + "/daderozo-snapshot-killed", "a copy", old));
        QVERIFY(writeFile(tmp + "/daderozo-snapshot-recent", "a copy being started"));
        QVERIFY(writeFile(tmp + "/someone-else", "not ours", old));

        DatabaseSnapshot next;
        QCOMPARE(next.take(m_db), DatabaseSnapshot::Result::Taken);
        QVERIFY(!QFileInfo::exists(tmp + "/daderozo-snapshot-killed"));
        QVERIFY(QFileInfo::exists(tmp + "/daderozo-snapshot-recent"));
        QVERIFY(QFileInfo::exists(tmp + "/someone-else"));
        QVERIFY(QFileInfo::exists(held.fileName()));
        QCOMPARE(SqliteFile(held.fileName()).text("SELECT count(*) FROM account"), QStringLiteral("10"));
    }

    void otherNamesAreArchivedAsTheyAre()
    {
        // Only the program's database is taken through a snapshot; a name can be chosen.
        newCase();
        QVERIFY(createLedger(m_src + "/other.sqlite", "DELETE"));
        QVERIFY(writeFile(m_src + "/other.sqlite-journal", "journal"));
        const QString archive = m_tmp.filePath(QString::number(m_case) + "/b.bak");
        TZBBackupFile b;
        QVERIFY(b.backup(m_src, archive, true));
        QCOMPARE(memberNames(archive), (QStringList{"other.sqlite", "other.sqlite-journal"}));
        b.setDatabaseFileName("other.sqlite");
        QVERIFY(b.backup(m_src, archive, true));
        QCOMPARE(memberNames(archive), QStringList{"other.sqlite"});
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kWriterSwitch) == 0)
        return writeTransactions(argv[2]);
    QCoreApplication app(argc, argv);
    TestDatabaseSnapshot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasesnapshot.moc"
