#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The program's SQLite databases keep a write-ahead log while open; what that asks of files.
class TestJournalMode : public QObject
{
    Q_OBJECT
private slots:
    void databaseIsOneFileOnceClosed();
    void databaseThatCannotBeWrittenStillOpens_data();
    void databaseThatCannotBeWrittenStillOpens();
};

// While connections are open the log sits beside the database; once the last one closes,
// everything is back in the one file.
void TestJournalMode::databaseIsOneFileOnceClosed()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(Database::sqliteFileName());
    {
        auto first = Database::openSqliteFile(file, QStringLiteral("first"), true);
        first->exec(QStringLiteral("CREATE TABLE T (V INTEGER)"));
        auto second = Database::openSqliteFile(file, QStringLiteral("second"));
        second->exec(QStringLiteral("INSERT INTO T VALUES (7)"));
        QSqlQuery mode = first->exec(QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), "wal");
        QVERIFY(QFile::exists(file + "-wal"));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{Database::sqliteFileName()});
    auto again = Database::openSqliteFile(file, QStringLiteral("again"));
    QSqlQuery value = again->exec(QStringLiteral("SELECT V FROM T"));
    QVERIFY(value.next());
    QCOMPARE(value.value(0).toInt(), 7);
}

void TestJournalMode::databaseThatCannotBeWrittenStillOpens_data()
{
    QTest::addColumn<bool>("usedBefore");
    QTest::newRow("never opened by the program") << false;
    QTest::newRow("left by the program with its log") << true;
}

// Switching the journal mode is a write: a database that cannot be written keeps its mode and
// is read as it is (start-up decides whether it is acceptable).
void TestJournalMode::databaseThatCannotBeWrittenStillOpens()
{
    QFETCH(bool, usedBefore);
    QTemporaryDir dir;
    const QString file = dir.filePath(Database::sqliteFileName());
    {
        auto db = Database::openSqliteFile(file, QStringLiteral("maker"), true);
        db->exec(QStringLiteral("CREATE TABLE T (V INTEGER)"));
        db->exec(QStringLiteral("INSERT INTO T VALUES (7)"));
        db->exec(usedBefore ? QStringLiteral("PRAGMA journal_mode") : QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    // Root writes through file modes; only the immutable attribute stops it.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
        QSKIP("the file cannot be made unwritable here");
    const auto writable = qScopeGuard([&file] {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    });
    auto db = Database::openSqliteFile(file, QStringLiteral("reader"));
    QSqlQuery value = db->exec(QStringLiteral("SELECT V FROM T"));
    QVERIFY(value.next());
    QCOMPARE(value.value(0).toInt(), 7);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db->exec(QStringLiteral("INSERT INTO T VALUES (8)")));
}

QTEST_MAIN(TestJournalMode)
#include "tst_journalmode.moc"
