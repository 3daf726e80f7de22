#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/databaseerrorsense.h"
#include "framework/sql/sqliteengine.h"
#include "framework/sql/sqlstatement.h"
#include "framework/sql/transactionscope.h"
#include "schema/tables.h"
#include "support/fulldisk.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

using DatePart = SqlDialect::DatePart;

namespace {

// What a step inside a transaction came to, told apart from the error that filled the disk.
QString outcome(const QString &diskError, const std::function<void()> &step)
{
    try {
        step();
        return QStringLiteral("ran");
    } catch (const DatabaseError &e) {
        return e.text() == diskError ? QStringLiteral("the disk's error") : QStringLiteral("other error: ") + e.text();
    }
}

} // namespace

class TestSqlLayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The local dialect reproduces the system's statement texts to the byte, blanks included.
    void localDialectRendersTextsExactly_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("sqlite");
        auto add = [](const char *name, const SqlStatement &s) {
            QTest::newRow(name) << s.render(SqlDialect::local()) << s.render(SqlDialect::sqlite());
        };
        add("prefix condition with double blanks",
            SqlStatement(" ")
                .substring("MONEY_TYPE_ID", 1, 6, QStringLiteral("SUBSTRING(%1 FROM %2  FOR  %3)"))
                .append(" = ")
                .text("G001001"));
        add("numbering text with blank before the parenthesis",
            SqlStatement("SELECT MAX(")
                .substring("MONEY_ID", 5, 6, QStringLiteral("SUBSTRING(%1 FROM %2 FOR %3 )"))
                .append(") FROM ZB_INTO_OUT_MONEY_TABLE"));
        add("purge by year", SqlStatement("DELETE FROM ZB_INTO_OUT_MONEY_TABLE WHERE   ")
                                 .extract(DatePart::Year, "MONEY_DATE")
                                 .append(" <=")
                                 .integer(2007));
        add("date literal",
            SqlStatement("SELECT * FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_START_DATE <= ").date(QDate(2007, 3, 9)));
        add("apostrophe doubled", SqlStatement("SELECT * FROM SYS_USER_TABLE WHERE USE_NAME = ").text("O'Brien"));
    }
    void localDialectRendersTextsExactly()
    {
        QFETCH(QString, local);
        QFETCH(QString, sqlite);
        static const QStringList expectedLocal{
            " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  6) = 'G001001'",
            "SELECT MAX(SUBSTRING(MONEY_ID FROM 5 FOR 6 )) FROM ZB_INTO_OUT_MONEY_TABLE",
            "DELETE FROM ZB_INTO_OUT_MONEY_TABLE WHERE   EXTRACT(YEAR FROM MONEY_DATE) <=2007",
            "SELECT * FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_START_DATE <= '03/09/2007'",
            "SELECT * FROM SYS_USER_TABLE WHERE USE_NAME = 'O''Brien'"};
        static const QStringList expectedSqlite{
            " substr(MONEY_TYPE_ID, 1, 6) = 'G001001'",
            "SELECT MAX(substr(MONEY_ID, 5, 6)) FROM ZB_INTO_OUT_MONEY_TABLE",
            "DELETE FROM ZB_INTO_OUT_MONEY_TABLE WHERE   CAST(strftime('%Y', MONEY_DATE) AS INTEGER) <=2007",
            "SELECT * FROM ZB_MONEY_MONTH_TABLE WHERE MONEY_START_DATE <= '2007-03-09'",
            "SELECT * FROM SYS_USER_TABLE WHERE USE_NAME = 'O''Brien'"};
        const int row = expectedLocal.indexOf(local);
        QVERIFY2(row >= 0, qPrintable(local));
        QCOMPARE(sqlite, expectedSqlite.at(row));
    }

    void valuesWithoutApostrophesRenderUnchanged()
    {
        SqlStatement s("WHERE A = ");
        s.text("plain").append(" AND B = ").number(12.5).append(" AND C = ").number(3);
        QCOMPARE(s.render(SqlDialect::local()), QStringLiteral("WHERE A = 'plain' AND B = 12.5 AND C = 3"));
        QCOMPARE(s.fixedText(SqlDialect::local()), QStringLiteral("WHERE A = ? AND B = ? AND C = ?"));
        SqlStatement d("X");
        QVERIFY(!d.isoDate("2007-02-30"));
        QVERIFY(d.isoDate("2008-02-29"));
        QCOMPARE(d.render(SqlDialect::local()), QStringLiteral("X'02/29/2008'"));
    }

    // A negative value placed right after a minus sign must stay a value: "10 --5" would turn
    // the rest of the statement into a comment.
    void negativeValueAfterMinusStaysAValue_data()
    {
        QTest::addColumn<bool>("asFloat");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << false << 115.0;
        QTest::newRow("float") << true << 112.5;
    }
    void negativeValueAfterMinusStaysAValue()
    {
        QFETCH(bool, asFloat);
        QFETCH(double, expected);
        SqlStatement s("SELECT 10 -");
        if (asFloat)
            s.number(-2.5);
        else
            s.integer(-5);
        s.append(" + 100");
        for (const SqlDialect *dialect : {&SqlDialect::local(), &SqlDialect::sqlite()})
            QVERIFY2(!s.render(*dialect).contains("--"), qPrintable(s.render(*dialect)));
        TestDatabase t(false);
        QSqlQuery q = t->exec(s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), expected);
    }

    // A value never ends its literal, whatever it holds; quoted or bound, it is stored as given,
    // except that a lone surrogate, which no text encoding can carry, becomes U+FFFD.
    void textValuesStayIntact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        const QString breakOut = QStringLiteral("' OR 1=1 --");
        const QString replacement(QChar(0xFFFD));
        QTest::newRow("apostrophes") << "x" + breakOut << "x" + breakOut;
        QTest::newRow("backslash before apostrophe") << "x\\" + breakOut << "x\\" + breakOut;
        QTest::newRow("lone high surrogate before apostrophe") << QChar(0xD800) + breakOut << replacement + breakOut;
        QTest::newRow("lone low surrogate before apostrophe") << QChar(0xDC00) + breakOut << replacement + breakOut;
        QTest::newRow("high surrogate at the end") << "x" + QString(QChar(0xDBFF)) << "x" + replacement;
        QTest::newRow("lone high surrogate before a letter")
            << QChar(0xD83D) + QStringLiteral("ab") << replacement + QStringLiteral("ab");
        QTest::newRow("surrogate pair kept")
            << QString::fromUtf8("\xF0\x9F\x98\x80") + breakOut << QString::fromUtf8("\xF0\x9F\x98\x80") + breakOut;
    }
    void textValuesStayIntact()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        TestDatabase t;
        t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES ('a')"));
        SqlStatement count("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = ");
        count.text(value);
        QCOMPARE(t.scalar(t->render(count)).toInt(), 0);
        t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('b', ").text(value).append(")"));
        QCOMPARE(t.scalar("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'b'").toString(), stored);
        t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?)"),
                {QStringLiteral("c"), value});
        QCOMPARE(t.scalar("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'c'").toString(), stored);
        QCOMPARE(t.count("SYS_ID_TABLE"), 3);
    }

    // A value that has no literal (an invalid date, which would render as '' and compare below
    // every date; NaN or infinity) is a fault of the caller, raised when it is placed into a
    // statement or bound, before anything reaches the engine.
    void valuesWithoutLiteralAreRefusedAtOnce_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("impossible date") << QVariant(QDate(2007, 2, 30));
        // Valid, but beyond the four-digit years that a date literal spells: its text is empty.
        QTest::newRow("year 10000") << QVariant(QDate(10000, 1, 1));
        QTest::newRow("year before 1") << QVariant(QDate(-1, 12, 31));
        QTest::newRow("NaN") << QVariant(std::nan(""));
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("negative infinity") << QVariant(-std::numeric_limits<double>::infinity());
    }
    void valuesWithoutLiteralAreRefusedAtOnce()
    {
        QFETCH(QVariant, value);
        SqlStatement s("SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_DATE >= ");
        if (value.typeId() == QMetaType::QDate)
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, s.date(value.toDate()));
        else
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, s.number(value.toDouble()));
        TestDatabase t;
        QStringList seen;
        t->setRecorder(&seen);
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            t->exec(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE AUTO_ID >= ?"), {value}));
        QCOMPARE(seen, QStringList{});
    }

    // A NUL would end the statement inside the engine: quoted, it is refused with a message of
    // its own; bound, it is stored as it is.
    void textWithNulIsBoundOrRefused()
    {
        TestDatabase t;
        const QString value = QStringLiteral("a") + QChar(0) + QStringLiteral("' OR 1=1 --");
        try {
            t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('q', ").text(value).append(")"));
            QFAIL("a quoted NUL must be refused");
        } catch (const DatabaseError &e) {
            QCOMPARE(messageFor(senseOf(e)), QStringLiteral("数据中含有空字符,不能用于数据库操作"));
        }
        const QString bound = QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('b', ?)");
        // SQLite stores a bound NUL; a server's text cannot hold one, and refuses it alike.
        if (TestDatabase::onServer()) {
            try {
                t->exec(bound, {value});
                QFAIL("a bound NUL must be refused by a server");
            } catch (const DatabaseError &e) {
                QCOMPARE(messageFor(senseOf(e)), QStringLiteral("数据中含有空字符,不能用于数据库操作"));
            }
            QCOMPARE(t.count("SYS_ID_TABLE"), 0);
            return;
        }
        t->exec(bound, {value});
        QCOMPARE(t.scalar("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'b'").toString(), value);
        QCOMPARE(t.count("SYS_ID_TABLE"), 1);
    }

    // A server database set to read backslashes as escapes still stores a bound backslash as it is.
    void backslashSurvivesAServerReadingEscapes()
    {
        if (!TestDatabase::onServer())
            QSKIP("a setting of server databases only");
        TestDatabase t;
        t->exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(t.alias().databaseName));
        auto second = t.connect(QStringLiteral("escapes"));
        const QString value = QStringLiteral("C:\\daderozo\\'x");
        second->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('b', ?)"), {value});
        second->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('q', ").text(value).append(")"));
        QCOMPARE(t.scalar("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'b'").toString(), value);
        QCOMPARE(t.scalar("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'q'").toString(), value);
    }

    // Text beyond the engine's length limits keeps the sense "too large",
    // quoted or bound, whatever the engine would have made of it.
    void textBeyondTheLengthLimitIsTooLarge_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("bound");
        QTest::newRow("quoted") << QString(5000, QLatin1Char('x')) << false;
        QTest::newRow("quoted, three bytes a character") << QString(1700, QChar(0x6570)) << false;
        QTest::newRow("quoted, within the limit as UTF-8 only") << QString(3000, QLatin1Char('x')) << false;
        QTest::newRow("bound") << QString(5000, QLatin1Char('x')) << true;
        QTest::newRow("bound, three bytes a character") << QString(1700, QChar(0x6570)) << true;
    }
    void textBeyondTheLengthLimitIsTooLarge()
    {
        QFETCH(QString, value);
        QFETCH(bool, bound);
        SKIP_ON_SERVER("SQLite's length limits");
        TestDatabase t;
        SqliteEngine::setLengthLimit(t->handle(), 4096);
        try {
            if (bound)
                t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('big', ?)"), {value});
            else
                t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('big', ")
                            .text(value)
                            .append(")"));
            QFAIL("the value is beyond the limit");
        } catch (const DatabaseError &e) {
            QCOMPARE(messageFor(senseOf(e)), QStringLiteral("数据太大,不能保存数据"));
        }
        t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('fits', ")
                    .text(value.left(1300))
                    .append(")"));
        QCOMPARE(t.count("SYS_ID_TABLE"), 1);
    }

    // The same composed statements run on SQLite and find the right rows.
    void statementsRunOnSqlite()
    {
        TestDatabase t;
        const QStringList rows{"G001", "G001001", "G001002", "G001001001", "G002"};
        for (const QString &code : rows) {
            SqlStatement s(
                "INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME) VALUES (");
            s.text(code).append(", 'G000', ").text(code + "'s").append(")");
            t->exec(s);
        }
        SqlStatement subtree("SELECT COUNT(*) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE ");
        subtree.substring("MONEY_TYPE_ID", 1, 7, QStringLiteral("SUBSTRING(%1 FROM %2  FOR  %3)"))
            .append(" = ")
            .text("G001001");
        QSqlQuery q = t->exec(subtree);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(t.scalar("SELECT MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = 'G002'")
                     .toString(),
                 QStringLiteral("G002's"));

        t->exec(SqlStatement("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                             "MONEY_DATE) VALUES ('001', '001', 'G001', ")
                    .date(QDate(2007, 12, 31))
                    .append(")"));
        SqlStatement byYear("SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
        byYear.extract(DatePart::Year, "MONEY_DATE")
            .append(" = ")
            .integer(2007)
            .append(" AND MONEY_DATE <= ")
            .date(QDate(2008, 1, 1));
        q = t->exec(byYear);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // Codes stay text: '001' keeps its leading zeros.
        QCOMPARE(t.scalar("SELECT MONEY_RECORD_ID FROM ZB_INTO_OUT_MONEY_TABLE").toString(), QStringLiteral("001"));
        if (!TestDatabase::onServer())
            QCOMPARE(t.scalar("SELECT typeof(MONEY_RECORD_ID) FROM ZB_INTO_OUT_MONEY_TABLE").toString(),
                     QStringLiteral("text"));
        QCOMPARE(t.scalar("SELECT MONEY_DATE FROM ZB_INTO_OUT_MONEY_TABLE").toString(), QStringLiteral("2007-12-31"));
        // LIKE is case-sensitive, as the desktop engine compared.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID LIKE 'g%'").toInt(),
                 0);
    }

    void strictBuildRefusesForeignSyntax_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::newRow("local substring") << "SELECT SUBSTRING(PRIOR_ID FROM 1 FOR 3) FROM SYS_ID_TABLE" << true;
        QTest::newRow("local extract") << "SELECT EXTRACT(YEAR FROM CREATE_DATE) FROM SYS_USER_TABLE" << true;
        QTest::newRow("local date") << "SELECT * FROM SYS_USER_TABLE WHERE CREATE_DATE = '01/31/2007'" << true;
        QTest::newRow("such text inside a value is data")
            << "SELECT * FROM SYS_USER_TABLE WHERE NOTE = 'EXTRACT(x'" << false;
        QTest::newRow("sqlite spelling") << "SELECT substr(NAME_ID, 1, 3) FROM SYS_ID_TABLE" << false;
        QTest::newRow("such text inside a long value is data")
            << "SELECT * FROM SYS_USER_TABLE WHERE NOTE = '" + QString(200000, QLatin1Char('x')) + " EXTRACT(x'"
            << false;
        QTest::newRow("such text inside a long value of doubled apostrophes is data")
            << "SELECT * FROM SYS_USER_TABLE WHERE NOTE = '" + QStringLiteral("x''").repeated(100000) + " EXTRACT(x'"
            << false;
    }
    void strictBuildRefusesForeignSyntax()
    {
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        SKIP_ON_SERVER("a server runs the local syntax");
        TestDatabase t;
        bool threw = false;
        try {
            t->exec(sql);
        } catch (const DatabaseError &) {
            threw = true;
        }
        QCOMPARE(threw, refused);
    }

    void transactionsCommitRollBackAndNest()
    {
        TestDatabase t;
        const auto insert = [&](const char *name) {
            t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (").text(name).append(", '1')"));
        };
        {
            TransactionScope outer(t.db());
            insert("kept");
            {
                TransactionScope inner(t.db());
                insert("inner undone");
                QCOMPARE(t->transactionDepth(), 2);
            } // left without commit: rolls back to its savepoint only
            insert("kept too");
            outer.commit();
        }
        QCOMPARE(t.count("SYS_ID_TABLE"), 2);
        QCOMPARE(t->transactionDepth(), 0);

        try {
            TransactionScope scope(t.db());
            insert("lost");
            insert("lost"); // key violation
            scope.commit();
            QFAIL("a duplicate key must fail");
        } catch (const DatabaseError &e) {
            QVERIFY(!e.statement().isEmpty());
        }
        QCOMPARE(t.count("SYS_ID_TABLE", "NAME_ID = 'lost'"), 0);
        QCOMPARE(t->transactionDepth(), 0);
    }

    // An enclosing scope that ends while an inner one is still open takes the inner one's
    // uncommitted work with it; the inner one cannot commit afterwards, and transactions that
    // follow nest as before.
    void outerScopeEndingFirstKeepsNestingRight_data()
    {
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<bool>("innerTriesToCommit");
        QTest::newRow("outer commits, inner left") << true << false;
        QTest::newRow("outer commits, inner commits late") << true << true;
        QTest::newRow("outer rolls back, inner left") << false << false;
        QTest::newRow("outer rolls back, inner commits late") << false << true;
    }
    void outerScopeEndingFirstKeepsNestingRight()
    {
        QFETCH(bool, outerCommits);
        QFETCH(bool, innerTriesToCommit);
        TestDatabase t;
        const auto insert = [&](const char *name) {
            t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (").text(name).append(", '1')"));
        };
        {
            auto outer = std::make_unique<TransactionScope>(t.db());
            insert("outer");
            TransactionScope inner(t.db());
            insert("inner");
            if (outerCommits)
                outer->commit();
            else
                outer->rollback();
            outer.reset();
            QCOMPARE(t->transactionDepth(), 0);
            if (innerTriesToCommit)
                QVERIFY_THROWS_EXCEPTION(DatabaseError, inner.commit());
        }
        QCOMPARE(t->transactionDepth(), 0);
        QCOMPARE(t.count("SYS_ID_TABLE", "NAME_ID = 'outer'"), outerCommits ? 1 : 0);
        QCOMPARE(t.count("SYS_ID_TABLE", "NAME_ID = 'inner'"), 0);

        {
            TransactionScope first(t.db());
            TransactionScope second(t.db());
            insert("later");
            second.commit();
            first.commit();
        }
        QCOMPARE(t.count("SYS_ID_TABLE", "NAME_ID = 'later'"), 1);
        QCOMPARE(t->transactionDepth(), 0);
    }

    // On a full disk the engine rolls the whole transaction back by itself. The scope notices:
    // nothing after that rollback is written, every later statement and commit fail with the
    // disk's error, and the connection works again once the outermost scope has ended.
    void engineRollbackEndsTheScope_data()
    {
        QTest::addColumn<DiskLimit>("limit");
        QTest::addColumn<bool>("nested");
        QTest::newRow("page limit") << DiskLimit::PageCount << false;
        QTest::newRow("file-size limit") << DiskLimit::FileSize << false;
        QTest::newRow("file-size limit, in an inner scope") << DiskLimit::FileSize << true;
    }
    void engineRollbackEndsTheScope()
    {
        QFETCH(DiskLimit, limit);
        QFETCH(bool, nested);
        SKIP_ON_SERVER("SQLite's disk limits");
        TestDatabase t;
        const auto insert = [&](const char *name, const char *value = "'1'") {
            t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (")
                        .text(name)
                        .append(", ")
                        .append(value)
                        .append(")"));
        };
        const QStringList report = runWithFullDisk(t.db(), limit, 64 * 1024, [&](const std::function<void()> &lift) {
            QStringList seen;
            {
                TransactionScope outer(t.db());
                insert("row 1");
                std::optional<TransactionScope> inner;
                if (nested)
                    inner.emplace(t.db());
                QString diskError;
                try {
                    insert("large", "randomblob(4000000)");
                } catch (const DatabaseError &e) {
                    diskError = e.text();
                }
                seen << (diskError.isEmpty() ? "large insert ran" : "large insert failed");
                seen << "row 2: " + outcome(diskError, [&] { insert("row 2"); });
                seen << (t->transactionEnded() ? "transaction ended" : "transaction open");
                if (inner)
                    seen << "inner commit: " + outcome(diskError, [&] { inner->commit(); });
                seen << "commit: " + outcome(diskError, [&] { outer.commit(); });
            }
            seen << QStringLiteral("afterwards depth %1").arg(t->transactionDepth());
            seen << (t->transactionEnded() ? "transaction ended" : "transaction open");
            lift();
            TransactionScope after(t.db());
            insert("after");
            after.commit();
            return seen;
        });
        QStringList expected{"large insert failed", "row 2: the disk's error", "transaction ended"};
        if (nested)
            expected << "inner commit: the disk's error";
        expected << "commit: the disk's error"
                 << "afterwards depth 0"
                 << "transaction open";
        QCOMPARE(report, expected);
        QCOMPARE(t.count("SYS_ID_TABLE", "NAME_ID <> 'after'"), 0);
        QCOMPARE(t.count("SYS_ID_TABLE", "NAME_ID = 'after'"), 1);
    }

    void recorderAndFaultInjection()
    {
        TestDatabase t;
        QStringList seen;
        t->setRecorder(&seen);
        int n = 0;
        t->setFaultInjector([&n](const QString &) { return ++n == 3; });
        TransactionScope scope(t.db()); // statement 1
        t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES ('a')"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES ('b')")));
        scope.rollback();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.first(), QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES ('a')"));
        t->setFaultInjector({});
        QCOMPARE(t.count("SYS_ID_TABLE"), 0);
    }

    // A connection name already in use is refused; the connection that holds it keeps its own
    // database, also after the refused one is gone.
    void connectionNameInUseIsRefused()
    {
        TestDatabase t;
        t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES ('mine')"));
        QTemporaryDir other;
        const QString otherFile = QDir(other.path()).filePath(Database::sqliteFileName());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::openSqliteFile(otherFile, t->connectionName(), true));
        QCOMPARE(t->handle().databaseName(), TestDatabase::onServer()
                                                 ? t.alias().databaseName
                                                 : QDir(t.dataDir()).filePath(Database::sqliteFileName()));
        QCOMPARE(t.count("SYS_ID_TABLE", "NAME_ID = 'mine'"), 1);
        // A name freed by a closed connection can be used again.
        {
            auto first = Database::openSqliteFile(otherFile, QStringLiteral("reused-name"), true);
        }
        auto second = Database::openSqliteFile(otherFile, QStringLiteral("reused-name"));
        QVERIFY(second->handle().isOpen());
    }

    void schemaHasEveryTable()
    {
        TestDatabase t;
        QCOMPARE(Schema::tables().size(), 45);
        for (const Schema::Table &table : Schema::tables()) {
            // The table's own columns in their order, then the row id.
            const QSqlRecord record = t->handle().record(TestDatabase::onServer() ? table.name.toLower() : table.name);
            QCOMPARE(record.count(), table.columns.size() + 1);
            for (int i = 0; i < table.columns.size(); ++i)
                QCOMPARE(record.fieldName(i).toUpper(), table.columns.at(i).name);
            QCOMPARE(record.fieldName(record.count() - 1).toUpper(), Schema::rowIdColumn());
        }
        QCOMPARE(t.count("SYS_COMPOSE_TABLE"), 3);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES (NULL)")));
        QCOMPARE(
            t.scalar("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 2").toString(),
            QStringLiteral("单位收支台账录入编辑"));
        QCOMPARE(Schema::table("zb_money_text_field3_table")->columns.first().name,
                 QStringLiteral("MONEY_TEXT_FIELD3"));
        QCOMPARE(Schema::table("ZB_MONEY_INTO_OUT_TYPE_TABLE")->column("create_name")->width, 10);
    }
};

QTEST_GUILESS_MAIN(TestSqlLayer)
#include "tst_sqllayer.moc"
