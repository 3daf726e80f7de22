// The journal as several users change it at once: the window under test and another user, who
// works either in a second data set on the same connection or on a connection of its own to the
// same database file.
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/transactionscope.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"
#include "support/testserver.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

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
}

// The other user's data set (the journal unless told otherwise), opened.
struct OtherUser
{
    OtherUser(TestDatabase &db, bool ownConnection, void (*configure)(TZBQuery &, bool) = JournalFixture::configure)
    {
        static int serial = 0;
        if (ownConnection)
            connection = db.connect(QStringLiteral("other-user-%1").arg(++serial));
        configure(query, true);
        attach(query, ownConnection ? *connection : db.db(), MessageSink::current());
        query.Context.UserName = QStringLiteral("李四");
        query.SetEditData({{"EDIT_NAME", "李四"}, {"EDIT_DATE", "2007-03-16"}});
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
    QTest::newRow("two connections to one database") << true;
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
    void statusReadIsTheStatusWritten_data();
    void statusReadIsTheStatusWritten();
    void saveShowsTheRowAsStored_data() { addUsers(); }
    void saveShowsTheRowAsStored();
    void refreshShowsTheRowAsStored_data();
    void refreshShowsTheRowAsStored();
    void numberCheckedAndWrittenTogether();
    void twoWorkstationsAddingStoreNoNumberTwice_data();
    void twoWorkstationsAddingStoreNoNumberTwice();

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
    other.query.DeleteRecord(DeleteOption::Silent);
    other.add("G001002", 1000000);

    QVERIFY(a.last());
    QCOMPARE(a.text("MONEY_TYPE_ID"), QString()); // gone, as the other user deleted it
    QCOMPARE(a.sum("MONEY_INTO_NUMBER").toDouble(), 249.0);
    QCOMPARE(a.recordCount(), 250);
    try {
        a.DeleteRecord(DeleteOption::Silent);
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
    attach(a, m_db->db(), *m_messages);
    configureEmployees(a);
    a.OpenData();
    OtherUser other(*m_db, ownConnection, configureEmployees);
    other.query.EditRecord();
    other.query.setValue("EMPLOYEE_ID", "002");
    other.query.SaveRecord();

    QVERIFY_THROWS_EXCEPTION(SilentAbort, a.DeleteRecord(DeleteOption::Silent));
    QCOMPARE(m_messages->texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    QCOMPARE(m_db->count("ZB_EMPLOYEE_TABLE"), 1);
    QCOMPARE(m_db->count("ZB_EMPLOYEE_MASTER_FILE_TABLE"), 2);
    QCOMPARE(a.recordCount(), 1);
}

void TestSharedTable::statusReadIsTheStatusWritten_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("ownConnection");
    QTest::addColumn<QString>("message");
    for (const bool own : {false, true}) {
        const char *users = own ? "two connections" : "one connection";
        QTest::addRow("save after another's audit, %s", users)
            << "save" << own << "状态为： “ 已审核 ”  的记录不能编辑";
        QTest::addRow("delete after another's audit, %s", users)
            << "delete" << own << "状态为： “ 已审核 ”   的记录不能删除";
        QTest::addRow("audit after another's edit, %s", users)
            << "audit" << own << "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据";
    }
}

// A still shows the entry as another user found it before changing it: A's rules were checked
// against a status, or A's audit against amounts, that the table no longer holds.
void TestSharedTable::statusReadIsTheStatusWritten()
{
    QFETCH(QString, operation);
    QFETCH(bool, ownConnection);
    QFETCH(QString, message);
    insertEntry(*m_db, "1", "200703000001", unaudited, 100);
    TZBQuery a;
    JournalFixture::configure(a);
    a.OpenData();
    OtherUser other(*m_db, ownConnection);
    if (operation == "audit") {
        other.query.EditRecord();
        other.query.setValue("MONEY_INTO_NUMBER", 150);
        other.query.SaveRecord();
    } else {
        other.query.SetRecordStatus(audited);
    }
    // The amount as a number: engines spell a float's text differently.
    const auto stored = [this] {
        QSqlQuery row = m_db->db().exec(
            QStringLiteral("SELECT STATUS, MONEY_INTO_NUMBER, VERIFY_NAME FROM ZB_INTO_OUT_MONEY_TABLE"));
        if (!row.next())
            return QString();
        return row.value(0).toString() + "/" + QString::number(row.value(1).toDouble(), 'f', 1) + "/" +
               row.value(2).toString();
    };
    const QString before = stored();

    if (operation == "save") {
        a.EditRecord();
        a.setValue("MONEY_INTO_NUMBER", 200);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, a.SaveRecord());
        QCOMPARE(a.state(), DataSet::State::Edit);
    } else if (operation == "delete") {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, a.DeleteRecord(DeleteOption::Silent));
        QCOMPARE(a.recordCount(), 1);
    } else {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, a.SetRecordStatus(audited));
        QCOMPARE(a.state(), DataSet::State::Browse);
    }
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(stored(), before);
    if (operation == "audit") {
        // Once the auditor sees the amounts as stored, the audit goes through.
        a.refreshCurrent();
        QCOMPARE(a.value("MONEY_INTO_NUMBER").toDouble(), 150.0);
        a.SetRecordStatus(audited);
        QCOMPARE(stored(), audited + "/150.0/" + JournalFixture::user);
    }
}

// Another user changed another column of A's record meanwhile: A's save keeps it, and A's
// record and footer show it.
void TestSharedTable::saveShowsTheRowAsStored()
{
    QFETCH(bool, ownConnection);
    insertEntry(*m_db, "1", "200703000001", unaudited, 100, 40);
    insertEntry(*m_db, "2", "200703000002", unaudited, 1, 1);
    TZBQuery a;
    JournalFixture::configure(a);
    a.OpenData();
    OtherUser other(*m_db, ownConnection);
    other.query.EditRecord();
    other.query.setValue("MONEY_OUT_NUMBER", 60);
    other.query.SaveRecord();

    a.EditRecord();
    a.setValue("MONEY_INTO_NUMBER", 150);
    a.SaveRecord();
    QCOMPARE(a.value("MONEY_OUT_NUMBER").toDouble(), 60.0);
    QCOMPARE(a.text("EDIT_NAME"), JournalFixture::user);
    const auto tableSum = [this](const char *column) {
        return m_db->scalar(QStringLiteral("SELECT SUM(%1) FROM ZB_INTO_OUT_MONEY_TABLE").arg(column)).toDouble();
    };
    QCOMPARE(a.sum("MONEY_OUT_NUMBER").toDouble(), tableSum("MONEY_OUT_NUMBER"));
    // A new record too, once saved, is the table's row: another user's change to it shows.
    a.AddRecord();
    a.setValue("MONEY_OUT_NUMBER", 5);
    a.SaveRecord();
    QCOMPARE(a.sum("MONEY_OUT_NUMBER").toDouble(), tableSum("MONEY_OUT_NUMBER"));
    other.query.reopen();
    QVERIFY(other.query.last());
    other.query.EditRecord();
    other.query.setValue("MONEY_OUT_NUMBER", 7);
    other.query.SaveRecord();
    a.refreshCurrent();
    QCOMPARE(a.value("MONEY_OUT_NUMBER").toDouble(), 7.0);
    QCOMPARE(a.sum("MONEY_OUT_NUMBER").toDouble(), tableSum("MONEY_OUT_NUMBER"));
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

void TestSharedTable::refreshShowsTheRowAsStored_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("ownConnection");
    for (const bool own : {false, true}) {
        const char *users = own ? "two connections" : "one connection";
        QTest::addRow("paged, %s", users) << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE" << own;
        QTest::addRow("read whole, %s", users) << "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE LIMIT 100" << own;
    }
}

// A saved a row, another user changed it since: refreshing shows the other user's change, so
// that A can edit that column again; a row the other user deleted shows as gone.
void TestSharedTable::refreshShowsTheRowAsStored()
{
    QFETCH(QString, statement);
    QFETCH(bool, ownConnection);
    insertEntry(*m_db, "1", "200703000001", unaudited, 100, 40);
    TZBQuery a;
    JournalFixture::configure(a);
    a.setSql(statement);
    a.OpenData();
    a.EditRecord();
    a.setValue("MONEY_INTO_NUMBER", 150);
    a.SaveRecord();
    OtherUser other(*m_db, ownConnection);
    other.query.EditRecord();
    other.query.setValue("MONEY_OUT_NUMBER", 60);
    other.query.SaveRecord();

    a.refreshCurrent();
    QCOMPARE(a.value("MONEY_OUT_NUMBER").toDouble(), 60.0);
    QCOMPARE(a.value("MONEY_INTO_NUMBER").toDouble(), 150.0);
    QCOMPARE(a.text("EDIT_NAME"), "李四");
    a.EditRecord();
    a.setValue("MONEY_OUT_NUMBER", 70);
    a.SaveRecord();
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(m_db->scalar("SELECT MONEY_OUT_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE").toDouble(), 70.0);

    other.query.refreshCurrent();
    other.query.DeleteRecord(DeleteOption::Silent);
    a.refreshCurrent();
    QCOMPARE(a.text("MONEY_ID"), QString());
    QCOMPARE(a.recordCount(), 1);
}

// Another workstation saves the same new number between A's check and A's write (the moment A's
// window handles before-post): it waits for A's transaction, and then draws another number.
void TestSharedTable::numberCheckedAndWrittenTogether()
{
    TZBQuery a;
    JournalFixture::configure(a);
    a.OpenData();
    OtherUser other(*m_db, true);
    // The other workstation waits only briefly for the write lock.
    other.connection->exec(TestDatabase::onServer() ? QStringLiteral("SET lock_timeout = 200")
                                                    : QStringLiteral("PRAGMA busy_timeout = 200"));
    // Internal numbers of their own: only the record numbers compete.
    other.query.setClock([] { return QDateTime(QDate(2007, 3, 15), QTime(9, 0)); });
    a.AddRecord();
    other.query.AddRecord();
    QCOMPARE(other.query.text("MONEY_ID"), a.text("MONEY_ID"));
    bool otherRefused = false;
    a.setBeforePost([&](DataSet &) {
        try {
            other.query.SaveRecord();
        } catch (const SilentAbort &) {
            otherRefused = true;
        }
    });
    a.SaveRecord();
    QVERIFY(otherRefused);
    QCOMPARE(m_messages->texts(), QStringList{"数据保存过程发生错误"});
    QCOMPARE(other.query.state(), DataSet::State::Insert);
    other.query.SaveRecord();
    QCOMPARE(other.query.text("MONEY_ID"), "200703000002");
    QCOMPARE(m_db->count(journal), 2);
    QCOMPARE(m_db->scalar("SELECT COUNT(DISTINCT MONEY_ID) FROM ZB_INTO_OUT_MONEY_TABLE").toInt(), 2);
}

namespace {

const char adderSwitch[] = "DADEROZO_TEST_ADD_ENTRIES";

// A workstation of its own: adds entries to the journal of the database (a file, or a database on
// the tests' server), as fast as it can. The internal numbers carry the process's tag, so that
// only the record numbers compete.
int addEntries(const QString &database, const QString &tag, const QString &kind, int count)
{
    RecordingMessages messages;
    EngineAlias server = TestServer::alias();
    server.databaseName = database;
    auto db = TestDatabase::onServer() ? Database::openServer(server, QStringLiteral("adder"))
                                       : Database::openSqliteFile(database, QStringLiteral("adder"));
    Database::setPrimary(db.get());
    TZBQuery query;
    JournalFixture::configure(query);
    TInsertDataArray items = query.InsertData();
    for (TInsertData &item : items) {
        if (item.FieldName == QLatin1String("MONEY_RECORD_ID"))
            item.Prefix = tag;
        if (item.FieldName == QLatin1String("MONEY_ID"))
            item.Kind = kind;
    }
    query.SetInsertData(items);
    query.OpenData();
    for (int i = 0; i < count; ++i) {
        query.AddRecord();
        // A number drawn twice within a second is refused, not stored: the next try draws anew.
        for (int attempt = 0;; ++attempt) {
            try {
                query.SaveRecord();
                break;
            } catch (const SilentAbort &) {
                if (attempt == 20) {
                    fprintf(stderr, "%s\n", qPrintable(messages.texts().join('\n')));
                    return 1;
                }
            }
        }
    }
    return 0;
}

} // namespace

void TestSharedTable::twoWorkstationsAddingStoreNoNumberTwice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("perWorkstation");
    QTest::newRow("per month") << "M" << 250;
    QTest::newRow("running on") << "C" << 100;
    QTest::newRow("per year") << "Y" << 100;
    QTest::newRow("per day") << "D" << 100;
}

void TestSharedTable::twoWorkstationsAddingStoreNoNumberTwice()
{
    QFETCH(QString, kind);
    QFETCH(int, perWorkstation);
    const QString file = TestDatabase::onServer() ? m_db->alias().databaseName
                                                  : QDir(m_db->dataDir()).filePath(Database::sqliteFileName());
    QList<QProcess *> adders;
    for (const char *tag : {"P1", "P2"}) {
        auto *adder = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(adderSwitch),
                   QStringList{file, tag, kind, QString::number(perWorkstation)}.join(QLatin1Char(';')));
        adder->setProcessEnvironment(env);
        adder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        adder->start(QCoreApplication::applicationFilePath(), {});
        adders << adder;
    }
    for (QProcess *adder : adders) {
        QVERIFY(adder->waitForFinished(240000));
        QCOMPARE(adder->exitCode(), 0);
    }
    QCOMPARE(m_db->count(journal), 2 * perWorkstation);
    QCOMPARE(m_db->scalar("SELECT COUNT(DISTINCT MONEY_ID) FROM ZB_INTO_OUT_MONEY_TABLE").toInt(), 2 * perWorkstation);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (const QStringList job = qEnvironmentVariable(adderSwitch).split(QLatin1Char(';')); job.size() == 4)
        return addEntries(job.at(0), job.at(1), job.at(2), job.at(3).toInt());
    TestSharedTable test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedtable.moc"
