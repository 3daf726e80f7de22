// The journal as several users change it at once: the window under test and another user, who
// works either in a second data set on the same connection or on a connection of its own to the
// same database file.
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/transactionscope.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QTest>

using JournalFixture::insertEntry;

namespace {

const QString unaudited = QStringLiteral("未审核");
const QString audited = QStringLiteral("已审核");
const QString journal = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");

// The employees with their documents as detail rows, as the employee window deletes them.
void configureEmployees(TZBQuery &query, bool = true)
{
    query.setTableName("ZB_EMPLOYEE_TABLE");
    query.setUpdateSql(
        JournalFixture::updateSql("ZB_EMPLOYEE_TABLE", {"COMPANY_ID", "EMPLOYEE_RECORD_ID", "EMPLOYEE_ID"}));
    query.DetailTable = "ZB_EMPLOYEE_MASTER_FILE_TABLE";
    query.KeyValue = "EMPLOYEE_RECORD_ID";
    query.DetailDError = "员工文档";
    query.SilentDelete = true;
}

// The other user's data set (the journal unless told otherwise), opened.
struct OtherUser
{
    OtherUser(TestDatabase &db, bool ownConnection, void (*configure)(TZBQuery &, bool) = JournalFixture::configure)
    {
        static int serial = 0;
        if (ownConnection)
            connection = Database::openSqliteFile(QDir(db.dataDir()).filePath(Database::sqliteFileName()),
                                                  QStringLiteral("other-user-%1").arg(++serial));
        configure(query, true);
        query.setDatabase(ownConnection ? connection.get() : &db.db());
        query.UserName = QStringLiteral("李四");
        query.SetEditData({{"EDIT_NAME", "李四"}, {"EDIT_DATE", "2007-03-16"}});
        query.SilentDelete = true;
        query.OpenData();
    }
    // Adds an entry of the category with the income.
    void add(const QString &type, double income)
    {
        query.AddRecord();
        query.setValue("MONEY_TYPE_ID", type);
        query.setValue("MONEY_INTO_NUMBER", income);
        query.SaveRecord();
    }
    std::unique_ptr<Database> connection; // outlives the data set
    TZBQuery query;
};

void addUsers()
{
    QTest::addColumn<bool>("ownConnection");
    QTest::newRow("two data sets on one connection") << false;
    QTest::newRow("two connections to one file") << true;
}

} // namespace

class TestSharedTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pagedRowsAreTheRowsListed_data() { addUsers(); }
    void pagedRowsAreTheRowsListed();
    void deletingARowChangedMeanwhileDeletesNothing_data() { addUsers(); }
    void deletingARowChangedMeanwhileDeletesNothing();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestSharedTable::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestSharedTable::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

// Window A lists the entries of one category, more than a page of them. Another user deletes
// the last entry of the table and adds one of another category: A's rows, footer and deletes
// stay with the entries A listed.
void TestSharedTable::pagedRowsAreTheRowsListed()
{
    QFETCH(bool, ownConnection);
    {
        TransactionScope transaction(m_db->db());
        for (int i = 1; i <= 250; ++i)
            insertEntry(*m_db, QString::number(i), QStringLiteral("200703%1").arg(i, 6, 10, QLatin1Char('0')),
                        unaudited, 1);
        transaction.commit();
    }
    TZBQuery a;
    JournalFixture::configure(a);
    a.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = 'G001001' ORDER BY MONEY_ID");
    a.OpenData();
    QCOMPARE(a.sum("MONEY_INTO_NUMBER").toDouble(), 250.0);

    OtherUser other(*m_db, ownConnection);
    QVERIFY(other.query.last());
    other.query.DeleteRecord();
    other.add("G001002", 1000000);

    QVERIFY(a.last());
    QCOMPARE(a.text("MONEY_TYPE_ID"), QString()); // gone, as the other user deleted it
    QCOMPARE(a.sum("MONEY_INTO_NUMBER").toDouble(), 249.0);
    QCOMPARE(a.recordCount(), 250);
    a.SilentDelete = true;
    try {
        a.DeleteRecord();
    } catch (const SilentAbort &) {
    }
    QCOMPARE(m_db->count(journal, "MONEY_TYPE_ID = 'G001002'"), 1);
    QCOMPARE(m_db->count(journal), 250);
}

// Another user changed the employee's number, a column of the key: A's delete finds no row, and
// the employee's documents stay with the employee.
void TestSharedTable::deletingARowChangedMeanwhileDeletesNothing()
{
    QFETCH(bool, ownConnection);
    m_db->db().exec(QStringLiteral("INSERT INTO ZB_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                                   "EMPLOYEE_NAME) VALUES ('G001', 'E1', '001', 'A')"));
    for (const char *file : {"F1", "F2"})
        m_db->db().exec(QStringLiteral("INSERT INTO ZB_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, "
                                       "FILE_RECORD_ID) VALUES ('E1', ?)"),
                        {QString::fromLatin1(file)});
    TZBQuery a;
    configureEmployees(a);
    a.OpenData();
    OtherUser other(*m_db, ownConnection, configureEmployees);
    other.query.EditRecord();
    other.query.setValue("EMPLOYEE_ID", "002");
    other.query.SaveRecord();

    QVERIFY_THROWS_EXCEPTION(SilentAbort, a.DeleteRecord());
    QCOMPARE(m_messages->texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    QCOMPARE(m_db->count("ZB_EMPLOYEE_TABLE"), 1);
    QCOMPARE(m_db->count("ZB_EMPLOYEE_MASTER_FILE_TABLE"), 2);
    QCOMPARE(a.recordCount(), 1);
}

QTEST_GUILESS_MAIN(TestSharedTable)
#include "tst_sharedtable.moc"
