// Several workstations on one database, each with a connection of its own, the way they meet on a
// server: the same record edited by two, the same entry audited by two, a workstation that dies in
// the middle of an audit. Run on SQLite and, with a server given, on PostgreSQL.
#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/databaseerrorsense.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/appstate.h"
#include "money/hierarchy.h"
#include "money/ledger.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/ledgerinvariants.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

namespace {

const QString journal = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");
const QString changedByOthers = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");

// One workstation: its own connection and its journal data set, opened.
struct Workstation
{
    Workstation(TestDatabase &db, const QString &name, const QString &user)
        : connection(db.connect(name))
    {
        JournalFixture::configure(query, true);
        attach(query, *connection, MessageSink::current());
        query.Context.UserName = user;
        query.SetEditData({{"EDIT_NAME", user}, {"EDIT_DATE", "2007-03-16"}});
        query.OpenData();
        state.CurrentUserName = user;
        state.TodayText = QStringLiteral("2007-03-16");
    }
    bool locate(const QString &recordId)
    {
        for (int row = 0; query.moveTo(row); ++row) {
            if (query.text("MONEY_RECORD_ID") == recordId)
                return true;
        }
        return false;
    }
    // Audits the current entry as the entry window does: the posting and the entry's status
    // change in one transaction, the status change bound to the status the workstation read.
    Outcome audit()
    {
        const QString top = TopMoneyType(*connection, query.text("MONEY_TYPE_ID"));
        const QDate date = QDate::fromString(query.text("MONEY_DATE"), Qt::ISODate);
        return PostToLedger(*connection, state, date, top, MoneyTypePath(*connection, top), true,
                            query.value("MONEY_OUT_NUMBER").toDouble(), query.value("MONEY_INTO_NUMBER").toDouble(),
                            [this] { query.SetRecordStatus(QStringLiteral("已审核")); });
    }
    std::unique_ptr<Database> connection; // outlives the data set
    TZBQuery query;
    AppState state;
};

} // namespace

class TestWorkstations : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<RecordingMessages>();
        m_db->db().exec(
            QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                           "VALUES('G001001','G001','收入')"));
        JournalFixture::insertEntry(*m_db, "R1", "200703000001", "未审核", 120.5, 0);
    }
    void cleanup()
    {
        m_messages.reset();
        m_db.reset();
    }

    // The second save is refused with its message; the first one's values stay stored, and the
    // second one's typed values stay in its record, to be looked at and typed again.
    void sameRecordEditedByTwo()
    {
        Workstation a(*m_db, "a", "张三"), b(*m_db, "b", "李四");
        QVERIFY(a.locate("R1") && b.locate("R1"));
        a.query.EditRecord();
        b.query.EditRecord();
        a.query.setValue("MONEY_TEXT_FIELD1", "甲的摘要");
        b.query.setValue("MONEY_TEXT_FIELD1", "乙的摘要");
        a.query.SaveRecord();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, b.query.SaveRecord());
        QCOMPARE(m_messages->texts(), QStringList{changedByOthers});
        QCOMPARE(m_db->scalar("SELECT MONEY_TEXT_FIELD1 FROM ZB_INTO_OUT_MONEY_TABLE").toString(), "甲的摘要");
        QVERIFY(b.query.isEditing());
        QCOMPARE(b.query.text("MONEY_TEXT_FIELD1"), "乙的摘要");
    }

    // Both read the entry unaudited; exactly one audit posts, and the ledger counts it once.
    void sameEntryAuditedByTwo()
    {
        Workstation a(*m_db, "a", "张三"), b(*m_db, "b", "李四");
        QVERIFY(a.locate("R1") && b.locate("R1"));
        QVERIFY(a.audit().isDone());
        QVERIFY_THROWS_EXCEPTION(SilentAbort, (void)b.audit());
        QCOMPARE(m_db->count(journal, "STATUS = '已审核'"), 1);
        QCOMPARE(m_db->scalar("SELECT VERIFY_NAME FROM ZB_INTO_OUT_MONEY_TABLE").toString(), "张三");
        QCOMPARE(m_db->scalar("SELECT SUM(INTO_MONEY) FROM ZB_MONEY_MONTH_TABLE").toDouble(), 120.5);
        QCOMPARE(ledgerViolations(m_db->db()), QStringList());
    }

    // The connection of a workstation ends in the middle of an audit, after the posting and
    // before the commit: nothing of the audit is kept, and the other workstation audits it whole.
    void workstationEndingMidAuditLeavesNothingHalfPosted()
    {
        {
            Workstation dying(*m_db, "dying", "李四");
            QVERIFY(dying.locate("R1"));
            TransactionScope outer(*dying.connection);
            QVERIFY(dying.audit().isDone()); // inside the outer scope: still uncommitted
            QCOMPARE(dying.connection->transactionDepth(), 1);
            // The workstation is gone without a commit or a rollback of its own.
            QSqlDatabase handle = dying.connection->handle();
            handle.close();
            QVERIFY_THROWS_EXCEPTION(DatabaseError, outer.commit());
        }
        QCOMPARE(m_db->count(journal, "STATUS = '已审核'"), 0);
        QCOMPARE(m_db->count("ZB_MONEY_MONTH_TABLE"), 0);
        Workstation other(*m_db, "other", "张三");
        QVERIFY(other.locate("R1"));
        QVERIFY(other.audit().isDone());
        QCOMPARE(m_db->scalar("SELECT SUM(INTO_MONEY) FROM ZB_MONEY_MONTH_TABLE").toDouble(), 120.5);
        QCOMPARE(ledgerViolations(m_db->db()), QStringList());
    }

    // What one workstation audited, another sees at once: the entry and the ledger row.
    void secondWorkstationSeesTheFirstOnesAudit()
    {
        Workstation a(*m_db, "a", "张三");
        QVERIFY(a.locate("R1"));
        QVERIFY(a.audit().isDone());
        Workstation b(*m_db, "b", "李四");
        QVERIFY(b.locate("R1"));
        QCOMPARE(b.query.text("STATUS"), "已审核");
        QSqlQuery ledger =
            b.connection->exec(QStringLiteral("SELECT MONEY_MONTH, INTO_MONEY FROM ZB_MONEY_MONTH_TABLE"));
        QVERIFY(ledger.next());
        QCOMPARE(ledger.value(0).toString(), "2007年03月");
        QCOMPARE(ledger.value(1).toDouble(), 120.5);
    }

    // Writers take turns, readers never wait: while one workstation's write transaction is open,
    // another reads what was committed at once, and its own write transaction waits for the
    // engine's lock wait and is then refused as busy, leaving nothing open. Once the first has
    // committed, the second writes.
    void writersTakeTurnsReadersNeverWait()
    {
        auto a = m_db->connect(QStringLiteral("a"));
        auto b = m_db->connect(QStringLiteral("b"));
        const QString insert = QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, '1')");
        TransactionScope first(*a);
        a->exec(insert, {QStringLiteral("a")});
        QSqlQuery read = b->exec(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE"));
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toInt(), 0);
        read.finish();
        try {
            TransactionScope second(*b);
            QFAIL("a second writer must wait its turn");
        } catch (const DatabaseError &e) {
            QCOMPARE(senseOf(e), DatabaseErrorSense::TablesOpen);
        }
        QCOMPARE(b->transactionDepth(), 0);
        first.commit();
        TransactionScope second(*b);
        b->exec(insert, {QStringLiteral("b")});
        second.commit();
        QCOMPARE(m_db->count("SYS_ID_TABLE"), 2);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "tst_workstations.moc"
