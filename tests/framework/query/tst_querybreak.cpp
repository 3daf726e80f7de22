// The query component driven the way a careless window does: handlers that save or cancel
// while a save runs, program-made changes that fail, deletes in CacheOnly mode with detail rows,
// and hostile text through the keyed save.

#include "framework/messages/silentabort.h"
#include "framework/query/plaindataset.h"
#include "framework/query/tzbquery.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

namespace {

const QString journal = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");

class RecordingSource final : public TZBQueryDataSource
{
public:
    void setActiveColour(bool on) override { active = on; }
    bool active = true;
};

enum class Mode { KeyedAdd, KeyedEdit, DirectEdit, CacheAdd, CacheEdit };

// Opens the journal over one stored row, and starts adding or editing a record in the mode.
void start(TZBQuery &q, Mode mode)
{
    JournalFixture::configure(q);
    q.CachedUpdates = mode != Mode::DirectEdit;
    q.OpenData();
    q.CacheOnly = mode == Mode::CacheAdd || mode == Mode::CacheEdit;
    if (mode == Mode::KeyedAdd || mode == Mode::CacheAdd)
        q.AddRecord();
    else
        q.EditRecord();
    q.setValue(QStringLiteral("MONEY_TEXT_FIELD1"), QStringLiteral("typed"));
}

bool writes(Mode mode)
{
    return mode != Mode::CacheAdd && mode != Mode::CacheEdit;
}

} // namespace

class TestQueryBreak : public QObject
{
    Q_OBJECT

private slots:
    void beforePostHandlerSavingAgain_data();
    void beforePostHandlerSavingAgain();
    void beforePostHandlerCancelling_data() { beforePostHandlerSavingAgain_data(); }
    void beforePostHandlerCancelling();
    void plainDataSetHandlerCancellingPost();
    void failedProgramMadeAddSwitchesDataSourceOn();
    void cacheOnlyDeleteLeavesDetailRows();
    void hostileTextRoundTrips_data();
    void hostileTextRoundTrips();
};

void TestQueryBreak::beforePostHandlerSavingAgain_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("keyed add") << Mode::KeyedAdd;
    QTest::newRow("keyed edit") << Mode::KeyedEdit;
    QTest::newRow("direct edit") << Mode::DirectEdit;
    QTest::newRow("cache add") << Mode::CacheAdd;
    QTest::newRow("cache edit") << Mode::CacheEdit;
}

// A handler that saves the record itself: the save in progress still writes it, once.
void TestQueryBreak::beforePostHandlerSavingAgain()
{
    QFETCH(Mode, mode);
    TestDatabase db;
    RecordingMessages messages;
    JournalFixture::insertEntry(db, QStringLiteral("R1"), QStringLiteral("M1"), QStringLiteral("未审核"));
    TZBQuery q;
    start(q, mode);
    bool nested = false;
    q.setBeforePost([&](DataSet &) {
        if (!nested) {
            nested = true;
            q.SaveRecord();
        }
    });
    q.SaveRecord();
    QCOMPARE(q.state(), DataSet::State::Browse);
    QCOMPARE(q.text(QStringLiteral("MONEY_TEXT_FIELD1")), QStringLiteral("typed"));
    QCOMPARE(db.count(journal, QStringLiteral("MONEY_TEXT_FIELD1 = 'typed'")), writes(mode) ? 1 : 0);
    QVERIFY(messages.shown.isEmpty());
}

// A handler that cancels the record: nothing is written, nothing reported as saved, no crash.
void TestQueryBreak::beforePostHandlerCancelling()
{
    QFETCH(Mode, mode);
    TestDatabase db;
    RecordingMessages messages;
    JournalFixture::insertEntry(db, QStringLiteral("R1"), QStringLiteral("M1"), QStringLiteral("未审核"));
    TZBQuery q;
    start(q, mode);
    q.setBeforePost([&](DataSet &) { q.CancelRecord(); });
    QVERIFY_THROWS_EXCEPTION(SilentAbort, q.SaveRecord());
    QCOMPARE(db.count(journal), 1);
    QCOMPARE(db.count(journal, QStringLiteral("MONEY_TEXT_FIELD1 = 'typed'")), 0);
    // The record is still the user's to save or cancel.
    QVERIFY(q.isEditing());
    q.setBeforePost({});
    q.CancelRecord();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text(QStringLiteral("MONEY_ID")), QStringLiteral("M1"));
    q.reopen();
}

void TestQueryBreak::plainDataSetHandlerCancellingPost()
{
    TestDatabase db;
    RecordingMessages messages;
    JournalFixture::insertEntry(db, QStringLiteral("R1"), QStringLiteral("M1"), QStringLiteral("未审核"));
    PlainDataSet set;
    set.setDatabase(&db.db());
    set.setMessageSink(&messages);
    set.setSql(QStringLiteral("SELECT * FROM ") + journal);
    set.open();
    set.edit();
    set.setValue(QStringLiteral("MONEY_ID"), QStringLiteral("M2"));
    set.setBeforePost([](DataSet &s) { static_cast<PlainDataSet &>(s).cancel(); });
    set.post();
    QCOMPARE(set.state(), DataSet::State::Browse);
    QCOMPARE(set.text(QStringLiteral("MONEY_ID")), QStringLiteral("M1"));
}

// A program-made add switches the data source off; when the add fails, it is switched on again.
void TestQueryBreak::failedProgramMadeAddSwitchesDataSourceOn()
{
    TestDatabase db;
    RecordingMessages messages;
    TZBQuery q;
    JournalFixture::configure(q, false);
    TInsertDataArray items = q.InsertData();
    items.append(
        {QStringLiteral("MONEY_TEXT_FIELD2"), QStringLiteral("备注"), {}, 0, {}, nullptr, QStringLiteral("A"), {}});
    q.SetInsertData(items);
    RecordingSource source;
    q.ZBDS = &source;
    q.OpenData();
    q.InternalChange = true;
    QVERIFY_THROWS_EXCEPTION(SilentAbort, q.AddRecord());
    QVERIFY(source.active);
    QCOMPARE(q.state(), DataSet::State::Browse);
    QVERIFY(!q.InternalChange);
}

// In CacheOnly mode a delete only takes the record out of the data set: the table keeps the
// row, so its detail rows stay with it.
void TestQueryBreak::cacheOnlyDeleteLeavesDetailRows()
{
    TestDatabase db;
    RecordingMessages messages;
    db->exec(QStringLiteral("INSERT INTO ZB_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                            "EMPLOYEE_NAME) VALUES ('C1', 'E1', '001', 'x')"));
    for (const char *file : {"F1", "F2"})
        db->exec(QStringLiteral("INSERT INTO ZB_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID) "
                                "VALUES ('E1', ?)"),
                 {QString::fromLatin1(file)});
    TZBQuery q;
    q.setDatabase(&db.db());
    q.setMessageSink(&messages);
    q.setTableName(QStringLiteral("ZB_EMPLOYEE_TABLE"));
    q.setUpdateSql(JournalFixture::updateSql(
        QStringLiteral("ZB_EMPLOYEE_TABLE"),
        {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EMPLOYEE_ID")}));
    q.KeyValue = QStringLiteral("EMPLOYEE_RECORD_ID");
    q.DetailTable = QStringLiteral("ZB_EMPLOYEE_MASTER_FILE_TABLE");
    q.OpenData();
    q.CacheOnly = true;
    q.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(q.recordCount(), 0);
    QCOMPARE(db.count(QStringLiteral("ZB_EMPLOYEE_TABLE")), 1);
    QCOMPARE(db.count(QStringLiteral("ZB_EMPLOYEE_MASTER_FILE_TABLE")), 2);
}

void TestQueryBreak::hostileTextRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QString quotes = QStringLiteral("O'Brien''s ' OR '1'='1");
    QTest::newRow("apostrophes") << quotes << quotes;
    const QString placeholders = QStringLiteral("%1 %2 :OLD_MONEY_ID ?");
    QTest::newRow("percent placeholders") << placeholders << placeholders;
    const QString comment = QStringLiteral("\\\" -- ;");
    QTest::newRow("backslash and quotes") << comment << comment;
}

// Hostile text in the key and in a plain field is written, found again by its key, and deleted.
void TestQueryBreak::hostileTextRoundTrips()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    TestDatabase db;
    RecordingMessages messages;
    JournalFixture::insertEntry(db, QStringLiteral("R1"), text, QStringLiteral("未审核"));
    TZBQuery q;
    JournalFixture::configure(q);
    q.OpenData();
    QCOMPARE(q.text(QStringLiteral("MONEY_ID")), stored);
    q.EditRecord();
    q.setValue(QStringLiteral("MONEY_TEXT_FIELD1"), text);
    q.SaveRecord();
    QCOMPARE(db.scalar(QStringLiteral("SELECT MONEY_TEXT_FIELD1 FROM ") + journal).toString(), stored);
    q.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(db.count(journal), 0);
    QVERIFY(messages.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestQueryBreak)
#include "tst_querybreak.moc"
