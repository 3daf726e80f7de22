#include "framework/messages/conversionerror.h"
#include "framework/messages/errorhandler.h"
#include "framework/messages/guarded.h"
#include "framework/messages/outcome.h"
#include "framework/messages/silentabort.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/rowchangederror.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

#include <stdexcept>

Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

using Kind = RecordingMessages::Kind;

// The error the statement raises on the test database.
std::exception_ptr failureOf(TestDatabase &t, const QString &sql)
{
    try {
        t->exec(sql);
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// An engine error as a driver reports it, for conditions a test cannot provoke cheaply.
std::exception_ptr engineError(const QString &nativeCode, QSqlError::ErrorType type = QSqlError::StatementError)
{
    return std::make_exception_ptr(
        DatabaseError(QSqlError(QStringLiteral("driver text"), QStringLiteral("engine text"), type, nativeCode),
                      QStringLiteral("UPDATE T SET A = 1")));
}

} // namespace

class TestErrorHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Errors a user can act on show one plain warning and no technical box.
    void plainMessages_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("message");
        const QString duplicate = QStringLiteral("数据库主键重复");
        const QString tooLarge = QStringLiteral("数据太大,不能保存数据");
        const QString openFailed = QStringLiteral("数据库打开过程发生错误");
        const QString busy = QStringLiteral("有未关闭的数据表");
        const QString changed = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
        const QString referenced = QStringLiteral("其它的数据库表中存在对该纪录的引用,纪录不能删除");

        TestDatabase t;
        t->exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('a', '1')"));
        QTest::newRow("sqlite primary key")
            << failureOf(t, QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('a', '2')"))
            << duplicate;
        t->exec(QStringLiteral("CREATE TABLE U (A TEXT UNIQUE)"));
        t->exec(QStringLiteral("INSERT INTO U VALUES ('x')"));
        QTest::newRow("sqlite unique") << failureOf(t, QStringLiteral("INSERT INTO U VALUES ('x')")) << duplicate;
        QTest::newRow("sqlite too big") << failureOf(t, QStringLiteral("SELECT zeroblob(2000000000)")) << tooLarge;
        std::exception_ptr openError;
        try {
            Database::openSqliteFile(QStringLiteral("/nonexistent/daderozo/x.sqlite"), QStringLiteral("never"));
        } catch (...) {
            openError = std::current_exception();
        }
        QTest::newRow("missing database file") << openError << openFailed;
        QTest::newRow("sqlite cannot open")
            << engineError(QStringLiteral("14"), QSqlError::ConnectionError) << openFailed;
        QTest::newRow("sqlite busy") << engineError(QStringLiteral("5")) << busy;
        QTest::newRow("sqlite busy timeout") << engineError(QStringLiteral("773")) << busy;
        QTest::newRow("sqlite locked") << engineError(QStringLiteral("6")) << busy;
        QTest::newRow("sqlite foreign key") << engineError(QStringLiteral("787")) << referenced;
        QTest::newRow("row changed") << std::make_exception_ptr(
                                            RowChangedError(QStringLiteral("UPDATE T SET A = 1 WHERE A = 0")))
                                     << changed;
        QTest::newRow("postgres unique") << engineError(QStringLiteral("23505")) << duplicate;
        QTest::newRow("postgres foreign key") << engineError(QStringLiteral("23503")) << referenced;
        QTest::newRow("postgres too long") << engineError(QStringLiteral("22001")) << tooLarge;
        QTest::newRow("postgres connection") << engineError(QStringLiteral("08006")) << openFailed;
        QTest::newRow("postgres no database") << engineError(QStringLiteral("3D000")) << openFailed;
        QTest::newRow("postgres wrong password") << engineError(QStringLiteral("28P01")) << openFailed;
        // The other workstation's transaction went first: trying again is what helps.
        QTest::newRow("postgres serialization") << engineError(QStringLiteral("40001")) << busy;
        QTest::newRow("postgres deadlock") << engineError(QStringLiteral("40P01")) << busy;
        QTest::newRow("postgres lock") << engineError(QStringLiteral("55P03")) << busy;
    }
    void plainMessages()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, message);
        QVERIFY(error);
        RecordingMessages messages;
        HandleApplicationError(nullptr, error);
        QCOMPARE(messages.texts(Kind::Warning), QStringList{message});
        QCOMPARE(messages.texts(Kind::Error), QStringList{});
    }

    // Anything else shows its kind in a technical box; conversion errors an instruction.
    void otherErrors_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("errors");
        TestDatabase t;
        QTest::newRow("unmapped engine error")
            << failureOf(t, QStringLiteral("SELECT * FROM NO_SUCH_TABLE")) << QStringList{"数据库操作错误"}
            << QStringList{"DatabaseError:ErrorCode: (1,2)no such table: NO_SUCH_TABLE\r\tno such table: "
                           "NO_SUCH_TABLE Unable to execute statement"};
        t->exec(QStringLiteral("CREATE TABLE N (A TEXT NOT NULL)"));
        QTest::newRow("not null constraint")
            << failureOf(t, QStringLiteral("INSERT INTO N (A) VALUES (NULL)")) << QStringList{"数据库操作错误"}
            << QStringList{"DatabaseError:ErrorCode: (1299,1)NOT NULL constraint failed: N.A\r\t"
                           "NOT NULL constraint failed: N.A Unable to fetch row"};
        QTest::newRow("invalid date") << std::make_exception_ptr(
                                             ConversionError(ConversionError::Kind::InvalidDate, "'2007/13/45' is bad"))
                                      << QStringList{"请按格式YYYY-MM-DD 输入日期"} << QStringList{};
        QTest::newRow("format mismatch") << std::make_exception_ptr(
                                                ConversionError(ConversionError::Kind::FormatMismatch, "bad format"))
                                         << QStringList{"指定的格式与参数类型不匹配!"} << QStringList{};
        QTest::newRow("other conversion")
            << std::make_exception_ptr(ConversionError(ConversionError::Kind::Other, "'x' 不是数字"))
            << QStringList{"'x' 不是数字"} << QStringList{};
        QTest::newRow("silent abort") << std::make_exception_ptr(SilentAbort()) << QStringList{} << QStringList{};
        QTest::newRow("range error") << std::make_exception_ptr(std::out_of_range("index 7")) << QStringList{}
                                     << QStringList{"std::out_of_range:index 7"};
        QTest::newRow("not an exception class") << std::make_exception_ptr(42) << QStringList{} << QStringList{"int:"};
    }
    void otherErrors()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, errors);
        RecordingMessages messages;
        HandleApplicationError(nullptr, error);
        QCOMPARE(messages.texts(Kind::Warning), warnings);
        QCOMPARE(messages.texts(Kind::Error), errors);
        // The plain warning always comes before the technical box.
        QCOMPARE(messages.texts(), warnings + errors);
    }

    void guardedCommandHandsItsErrorOn()
    {
        RecordingMessages messages;
        int ran = 0;
        auto command = guarded([&ran](int step) {
            ran = step;
            throw std::runtime_error("stopped");
        });
        command(3);
        QCOMPARE(ran, 3);
        QCOMPARE(messages.texts(Kind::Error), QStringList{"std::runtime_error:stopped"});
        messages.clear();
        auto abort = guarded([] { throw SilentAbort(); });
        abort(true, QStringLiteral("ignored signal arguments"));
        QVERIFY(messages.shown.isEmpty());
    }

    // Logic returns its refusal; the command boundary shows it in its box and ends the command.
    void refusalsAreShownAtTheCommandBoundary()
    {
        RecordingMessages messages;
        RequireDone(messages, Outcome::done());
        QVERIFY(messages.shown.isEmpty());
        QVERIFY_THROWS_EXCEPTION(SilentAbort, RequireDone(messages, Outcome::warning("余额不足")));
        QVERIFY(!ShowOutcome(messages, Outcome::error("保存失败")));
        QCOMPARE(messages.texts(Kind::Warning), QStringList{"余额不足"});
        QCOMPARE(messages.texts(Kind::Error), QStringList{"保存失败"});

        const Result<QString> refused = Outcome::warning("超出范围");
        QVERIFY(!refused);
        QCOMPARE(refused.value(), QString());
        QCOMPARE(refused.outcome().message(), QStringLiteral("超出范围"));
    }
};

QTEST_GUILESS_MAIN(TestErrorHandler)
#include "tst_errorhandler.moc"
