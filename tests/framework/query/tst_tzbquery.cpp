/*
 * Qt Test suite that drives TZBQuery against a fresh test database and checks what it does to the
 * table, to its own state and to the messages it shows. Each test seeds rows with insertEntry or
 * raw SQL, then runs the query through AddRecord, EditRecord, SaveRecord, CancelRecord,
 * DeleteRecord or SetRecordStatus. It then compares state(), recordCount(), field texts, the
 * recorded messages and the table contents. A refusal shows up as a SilentAbort after a message,
 * and some engine failures as DatabaseError. init gives every test function its own database and
 * RecordingMessages, and the Journal, RecordingHooks and EmployeeWithFiles helpers build the usual
 * data sets and hooks.
 */
#include "framework/messages/silentabort.h"
#include "framework/query/datasetmodel.h"
#include "framework/query/keyconditions.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/databaseerrorsense.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QTest>

using Kind = RecordingMessages::Kind;
using JournalFixture::insertEntry;

namespace {

// The two STATUS values the tests switch between. The status rules of the fixture refuse editing
// and deleting a row that holds the second one, so rows seeded with it test those rules.
const QString unaudited = QStringLiteral("未审核");
const QString audited = QStringLiteral("已审核");
// Table name passed to m_db->count and embedded in SQL text; it must match the table that
// JournalFixture::configure points the query at.
const QString journal = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");

// A journal data set on the test database, opened.
struct Journal
{
    // The flag goes unchanged to JournalFixture::configure. Tests pass false where a taken number
    // must be refused rather than drawn anew (duplicateWithoutRegenerationIsRefused), or where
    // they set MONEY_ID themselves.
    explicit Journal(bool numbered = true)
    {
        JournalFixture::configure(query, numbered);
        // The data set is opened at once. Tests that must set flags such as setStatusEditEndValue
        // before opening build a TZBQuery themselves instead.
        query.OpenData();
    }
    // Owned by the struct, so the data set lives exactly as long as the Journal that holds it.
    TZBQuery query;
};

// The grid, data source and window around a data set, noting what the data set asks of them.
struct RecordingHooks : TZBQueryGrid, TZBQueryDataSource, TZBQueryWindow
{
    // Every hook call appends one entry here, in call order, so a test can compare the exact
    // sequence of calls an operation made.
    QStringList log;
    // Returns the calls logged since the last take and clears the log, so each comparison sees
    // only what the latest operation caused.
    QStringList take() { return std::exchange(log, {}); }

    // The layout array is left untouched: only the fact and order of the call are recorded.
    void readLayout(TFieldsDataArray &) override { log << "readLayout"; }
    void dataSetOpened() override { log << "opened"; }
    void layoutStale() override { log << "stale"; }
    void setEditing(bool editing) override { log << QStringLiteral("gridEditing %1").arg(editing); }
    // Returning true makes the footer part of the log: in
    // gridsDataSourceAndWindowFollowTheOperations each save, cancel or audit ends with a "footer"
    // entry.
    bool showsFooterSums() const override { return true; }
    void recalculateFooter() override { log << "footer"; }
    void setActiveColour(bool on) override { log << QStringLiteral("activeColour %1").arg(on); }
    void setControlsEnabled(bool enabled) override { log << QStringLiteral("controls %1").arg(enabled); }
    void focusControl(const QString &name) override { log << "focus " + name; }
    void setControlColour(const QString &name, quint32 colour) override
    {
        // The colour is logged in hex without padding, so the ColorOnFocus value 0xC0FFFF appears
        // as "c0ffff".
        log << QStringLiteral("colour %1 %2").arg(name).arg(colour, 0, 16);
    }
    void focusFieldEditor(const QString &fieldName) override { log << "focusEditor " + fieldName; }
};

} // namespace

class TestTZBQuery : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so no test sees rows or
    // messages left by another.
    void init();
    // Releases the message recorder before the database, the reverse of the order in which init
    // created them.
    void cleanup();

    // Given an entry in the journal, when it is added, edited, saved, then the table follows.
    void addSavesANumberedStampedEntry();
    // Each _data slot fills a table of rows, and Qt Test runs the slot of the same name once per
    // row, where QFETCH reads that row's columns.
    void editWritesOnlyChangedColumnsWithEditorStamps_data();
    void editWritesOnlyChangedColumnsWithEditorStamps();
    void statusRulesOnOwnRecord_data();
    void statusRulesOnOwnRecord();
    void statusRulesOfTheMaster_data();
    void statusRulesOfTheMaster();
    void detailOfAnEmptyMasterCannotBeAdded();
    void auditingSetsStatusBackWithoutRulesOrStamps();
    void auditingWhileAddingOrEditingIsRefused_data();
    void auditingWhileAddingOrEditingIsRefused();
    void internalChangeSkipsRulesStampsAndChecks();
    void fieldChecksRefuseAndNormalise_data();
    void fieldChecksRefuseAndNormalise();
    void integerFieldsRefuseValuesBeyondTheColumn_data();
    void integerFieldsRefuseValuesBeyondTheColumn();
    void largeAndSmallAmountsKeepPlainDecimals_data();
    void largeAndSmallAmountsKeepPlainDecimals();
    void duplicateNumberIsRegeneratedSilently();
    void duplicateWithoutRegenerationIsRefused();
    void typedNumberThatIsTakenIsRefused_data();
    void typedNumberThatIsTakenIsRefused();
    void askingCheckRemembersTheAnswerUntilSaved();
    void existenceCheckCopiesBack();
    void numberAndDateSlotsTakeOnlyTheirKind_data();
    void numberAndDateSlotsTakeOnlyTheirKind();
    void rowDeletedByAnotherWindowKeepsTheEdit();
    void lostUpdateIsRefused();
    void changesOfOtherColumnsSurviveTheSave_data();
    void changesOfOtherColumnsSurviveTheSave();
    void newRowNotFoundAgainIsRolledBack();
    void engineErrorOnSaveKeepsTheEdit();
    void updateErrorWithoutUpdateStatements();
    void notEditSkipsTheStampsOnce();
    void withoutCachedUpdatesChangesGoStraightToTheTable();
    void everySaveStrategy_data();
    void everySaveStrategy();
    void silentDeleteAsksOnlyThatOnce();
    void deleteRemovesTheRecordWithItsDetails();
    void deleteNotConfirmedKeepsThePendingRecord_data();
    void deleteNotConfirmedKeepsThePendingRecord();
    void failedDeleteLeavesEverythingInPlace_data();
    void failedDeleteLeavesEverythingInPlace();
    void apostrophesInEveryKindOfValue();
    void keyConditionsFromTheModifyStatement();
    void cacheOnlyWritesNothing();
    void cancellingDiscardsCachedChanges();
    void openingFailsWithItsMessage();
    void openingTheMasterClosesTheDetail();
    void parametersArePlacedQuoted();
    void generateFieldAfterTheConditionChanged();
    void copiedFromAnotherDataSet();
    void lookupThatCannotRunStopsTheSave();
    void operationsInTheWrongStateChangeNothing();
    void gridsDataSourceAndWindowFollowTheOperations();
    void auditOfAVanishedRowEndsTheInternalChange();
    void failedAuditEndsTheInternalChange_data();
    void failedAuditEndsTheInternalChange();
    void keyColumnNotShownTouchesNoOtherRow_data();
    void keyColumnNotShownTouchesNoOtherRow();
    void keyValueOfTheWrongKind_data();
    void keyValueOfTheWrongKind();
    void datesAndNumbersOfEveryColumn_data();
    void datesAndNumbersOfEveryColumn();
    void savedValueIsHeldAsStored();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

void TestTZBQuery::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<RecordingMessages>();
}

void TestTZBQuery::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

void TestTZBQuery::addSavesANumberedStampedEntry()
{
    // The stored entry with the highest MONEY_ID of the month. The new entry must draw the next
    // number after it.
    insertEntry(*m_db, "070301000000", "200703000007", unaudited);
    Journal j;
    // A fixed clock makes the drawn record number predictable. 2007-03-15 09:08:07 gives
    // "070315090807", two digits each for year, month, day, hour, minute and second.
    j.query.setClock([] { return QDateTime(QDate(2007, 3, 15), QTime(9, 8, 7)); });
    j.query.AddRecord();
    QCOMPARE(j.query.state(), DataSet::State::Insert);
    // Traced: the highest stored number is 200703000007, so the six-digit running part goes from
    // 000007 to 000008 behind the prefix 200703.
    QCOMPARE(j.query.text("MONEY_ID"), "200703000008");
    QCOMPARE(j.query.text("MONEY_RECORD_ID"), "070315090807");
    QCOMPARE(j.query.text("CREATE_NAME"), JournalFixture::user);
    j.query.setValue("MONEY_INTO_NUMBER", 12.5);
    j.query.SaveRecord();
    QCOMPARE(j.query.state(), DataSet::State::Browse);
    // The saved entry joins the one that was already stored, so the data set holds 2 records.
    QCOMPARE(j.query.recordCount(), 2);
    // Joining the three columns with || lets a single scalar compare check the status, the creator
    // stamp and the default date together.
    QCOMPARE(m_db->scalar("SELECT STATUS || CREATE_NAME || MONEY_DATE FROM ZB_INTO_OUT_MONEY_TABLE "
                          "WHERE MONEY_RECORD_ID = '070315090807'")
                 .toString(),
             unaudited + JournalFixture::user + JournalFixture::today);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestTZBQuery::editWritesOnlyChangedColumnsWithEditorStamps_data()
{
    QTest::addColumn<bool>("byTyping");
    QTest::newRow("edit command") << false;
    QTest::newRow("typing into a bound control") << true;
}

void TestTZBQuery::editWritesOnlyChangedColumnsWithEditorStamps()
{
    QFETCH(bool, byTyping);
    // One unaudited entry with amount 10, so the edit passes the status rules and really changes
    // the amount, from 10 to 20.
    insertEntry(*m_db, "1", "200703000001", unaudited, 10);
    Journal j;
    // Both ways into editing must stamp the editor before anything is typed, as the EDIT_NAME
    // check below requires.
    if (byTyping)
        j.query.editForControl();
    else
        j.query.EditRecord();
    QCOMPARE(j.query.text("EDIT_NAME"), JournalFixture::user);
    j.query.setValue("MONEY_INTO_NUMBER", 20);
    QStringList statements;
    // The recorder collects the text of every statement sent while it is set. It is cleared right
    // after the save so that later statements do not count.
    m_db->db().setRecorder(&statements);
    j.query.SaveRecord();
    m_db->db().setRecorder(nullptr);
    const QStringList updates = statements.filter("UPDATE ");
    // Exactly one UPDATE: the save must not write the row twice, for example once for the value
    // and once for the stamps.
    QCOMPARE(updates.size(), 1);
    // The part before WHERE lists only the changed amount and the two editor stamps. Columns the
    // user left alone are not rewritten, so another user's change to them survives.
    QCOMPARE(updates.first().section(" WHERE ", 0, 0),
             "UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER = ?, EDIT_NAME = ?, EDIT_DATE = ?");
    // The status rules held for the status read: the row must still hold it.
    QVERIFY2(updates.first().endsWith(" AND STATUS = '未审核'"), qPrintable(updates.first()));
    QCOMPARE(m_db->scalar("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE").toDouble(), 20.0);
    QCOMPARE(m_db->scalar("SELECT EDIT_DATE FROM ZB_INTO_OUT_MONEY_TABLE").toString(), JournalFixture::today);
}

void TestTZBQuery::statusRulesOnOwnRecord_data()
{
    // true makes the test call setStatusEditEndValue(audited), which names the audited status as
    // forbidden. false keeps the allowed list that the fixture sets. Both lists must refuse the
    // audited row.
    QTest::addColumn<bool>("forbiddenList");
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("message");
    // The rows expect slightly different spacing in the message for each list and operation, and
    // QCOMPARE checks the text exactly.
    QTest::newRow("allowed list, edit") << false << false << "状态为： “ 已审核 ”  的记录不能编辑";
    QTest::newRow("allowed list, delete") << false << true << "状态为： “ 已审核 ”   的记录不能删除";
    QTest::newRow("forbidden list, edit") << true << false << "状态为： “ 已审核 ”  的记录不能编辑";
    QTest::newRow("forbidden list, delete") << true << true << "状态为：  “ 已审核 ”   的记录不能删除";
}

void TestTZBQuery::statusRulesOnOwnRecord()
{
    QFETCH(bool, forbiddenList);
    QFETCH(bool, deleting);
    QFETCH(QString, message);
    insertEntry(*m_db, "1", "200703000001", audited);
    TZBQuery query;
    JournalFixture::configure(query);
    if (forbiddenList)
        query.setStatusEditEndValue(audited);
    query.OpenData();
    // Queues a yes for any question. DeleteRecord without Silent asks for confirmation first, so
    // the refusal under test comes from the status rule and not from a "no".
    m_messages->answer({true});
    if (deleting)
        QVERIFY_THROWS_EXCEPTION(SilentAbort, query.DeleteRecord());
    else
        QVERIFY_THROWS_EXCEPTION(SilentAbort, query.EditRecord());
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(query.state(), DataSet::State::Browse);
    // The refused delete left the stored row in place.
    QCOMPARE(m_db->count(journal), 1);
}

void TestTZBQuery::statusRulesOfTheMaster_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("forbiddenList");
    QTest::addColumn<QString>("statusMsg");
    QTest::addColumn<QString>("message");
    QTest::newRow("add, allowed") << "add" << false << ""
                                  << "主档纪录状态为： “ 已审核 ”的从档不能增加新记录";
    QTest::newRow("add, forbidden") << "add" << true << ""
                                    << "主档纪录状态为：  “已审核 ”  的从档不能增加新记录";
    QTest::newRow("add, allowed, word") << "add" << false << "单据"
                                        << "单据的状态是 “ 已审核 ” , 不能增加新的记录";
    QTest::newRow("add, forbidden, word") << "add" << true << "单据"
                                          << "单据的状态是 “已审核 ” , 不能增加新的记录";
    QTest::newRow("edit, allowed") << "edit" << false << ""
                                   << "主档纪录状态为： “ 已审核 ”的记录不能编辑";
    QTest::newRow("edit, forbidden") << "edit" << true << ""
                                     << "主档纪录状态为：  “已审核 ”  的记录不能编辑";
    QTest::newRow("edit, allowed, word") << "edit" << false << "单据"
                                         << "单据的状态是 “ 已审核 ” , 不能修改记录";
    QTest::newRow("edit, forbidden, word") << "edit" << true << "单据"
                                           << "单据的状态是 “已审核 ” , 不能修改记录";
    QTest::newRow("delete") << "delete" << false << ""
                            << "主档纪录状态为： “ 已审核 ”   的记录不能删除";
    QTest::newRow("delete, word") << "delete" << true << "单据"
                                  << "单据的状态是 “ 已审核 ” , 该记录不能删除";
}

void TestTZBQuery::statusRulesOfTheMaster()
{
    QFETCH(QString, operation);
    QFETCH(bool, forbiddenList);
    QFETCH(QString, statusMsg);
    QFETCH(QString, message);
    insertEntry(*m_db, "1", "200703000001", audited);
    // The detail row itself is unaudited, so only the audited status of the master's current row
    // can explain the refusal.
    m_db->db().exec(QStringLiteral("INSERT INTO ZB_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_TYPE_ID, STATUS) "
                                   "VALUES ('2007年03月', 'G001', '未审核')"));
    TZBQuery master;
    JournalFixture::configure(master);
    if (forbiddenList)
        master.setStatusEditEndValue(audited);
    master.OpenData();
    TZBQuery detail;
    attach(detail, m_db->db(), *m_messages);
    detail.setTableName("ZB_MONEY_MONTH_TABLE");
    detail.setUpdateSql(JournalFixture::updateSql("ZB_MONEY_MONTH_TABLE", {"MONEY_MONTH", "MONEY_TYPE_ID"}));
    // Links the detail to the master, so add, edit and delete on the detail are checked against
    // the status of the master's current row.
    detail.QyMaster = &master;
    // An empty StatusMsg selects the first form of the message, and the word "单据" selects the
    // second form, in which that word opens the message.
    detail.StatusMsg = statusMsg;
    detail.OpenData();
    m_messages->answer({true});
    if (operation == "add")
        QVERIFY_THROWS_EXCEPTION(SilentAbort, detail.AddRecord());
    else if (operation == "edit")
        QVERIFY_THROWS_EXCEPTION(SilentAbort, detail.EditRecord());
    else
        QVERIFY_THROWS_EXCEPTION(SilentAbort, detail.DeleteRecord());
    QCOMPARE(m_messages->texts(), QStringList{message});
    // The refused operation left the detail's single row in place and the data set in Browse.
    QCOMPARE(detail.recordCount(), 1);
    QCOMPARE(detail.state(), DataSet::State::Browse);
}

void TestTZBQuery::detailOfAnEmptyMasterCannotBeAdded()
{
    // The master journal is opened over an empty table, so it has no current record for a new
    // detail row to belong to.
    Journal master;
    TZBQuery detail;
    attach(detail, m_db->db(), *m_messages);
    detail.setTableName("ZB_MONEY_MONTH_TABLE");
    detail.QyMaster = &master.query;
    detail.OpenData();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, detail.AddRecord());
    // The refusal comes before any row is added to the detail data set, so recordCount stays 0.
    QCOMPARE(m_messages->texts(), QStringList{"主数据库页面没有数据纪录，从数据页面不能有新的纪录"});
    QCOMPARE(detail.recordCount(), 0);
}

void TestTZBQuery::auditingSetsStatusBackWithoutRulesOrStamps()
{
    // The row starts audited. The edit rules would refuse to change it, yet setting the status
    // back must go through.
    insertEntry(*m_db, "1", "200703000001", audited);
    Journal j;
    QStringList statements;
    m_db->db().setRecorder(&statements);
    j.query.SetRecordStatus(unaudited);
    m_db->db().setRecorder(nullptr);
    QVERIFY(m_messages->texts().isEmpty());
    // The audit writes only STATUS and the verify stamps. The editor stamps are not part of the
    // statement.
    QCOMPARE(statements.filter("UPDATE ").first().section(" WHERE ", 0, 0),
             "UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = ?, VERIFY_NAME = ?, VERIFY_DATE = ?");
    // EDIT_NAME adds nothing to the joined text, which shows that the audit did not stamp the
    // editor.
    QCOMPARE(m_db->scalar("SELECT STATUS || VERIFY_NAME || VERIFY_DATE || EDIT_NAME FROM ZB_INTO_OUT_MONEY_TABLE")
                 .toString(),
             unaudited + JournalFixture::user + JournalFixture::today);
    // SetRecordStatus sets InternalChange for its own edit, and it must be cleared again
    // afterwards or the next edit would skip the rules.
    QVERIFY(!j.query.InternalChange);
    // Now it may be edited again.
    j.query.EditRecord();
    QCOMPARE(j.query.state(), DataSet::State::Edit);
}

void TestTZBQuery::auditingWhileAddingOrEditingIsRefused_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<int>("entries");
    // With 0 entries the record being added is the only row, so an audit could not fall back to
    // another stored row.
    QTest::newRow("adding to an empty journal") << true << 0;
    QTest::newRow("adding") << true << 2;
    QTest::newRow("editing") << false << 2;
}

// The pending record keeps what the user typed, and no record is audited in its place.
void TestTZBQuery::auditingWhileAddingOrEditingIsRefused()
{
    QFETCH(bool, adding);
    QFETCH(int, entries);
    for (int i = 1; i <= entries; ++i)
        insertEntry(*m_db, QString::number(i), QStringLiteral("20070300000%1").arg(i), unaudited);
    Journal j;
    if (adding) {
        j.query.AddRecord();
    } else {
        QVERIFY(j.query.last());
        j.query.EditRecord();
    }
    j.query.setValue("MONEY_TEXT_FIELD1", "typed");
    QStringList statements;
    m_db->db().setRecorder(&statements);
    // The audit is refused before any statement is sent: the recorder stays empty.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SetRecordStatus(audited));
    m_db->db().setRecorder(nullptr);
    QCOMPARE(m_messages->texts(), QStringList{"正在增加或修改记录，请先保存或取消，然后再审核"});
    QVERIFY(statements.isEmpty());
    QCOMPARE(j.query.state(), adding ? DataSet::State::Insert : DataSet::State::Edit);
    // The refusal keeps the pending record as typed, in Insert or Edit state.
    QCOMPARE(j.query.text("MONEY_TEXT_FIELD1"), "typed");
    QVERIFY(!j.query.InternalChange);
    QCOMPARE(m_db->count(journal, "STATUS = '已审核'"), 0);
    // Saved first, the record is the one audited.
    j.query.SaveRecord();
    // After saving, the audit applies to that saved record, as the WHERE STATUS look-up of the
    // typed text shows.
    j.query.SetRecordStatus(audited);
    QCOMPARE(m_db->scalar("SELECT MONEY_TEXT_FIELD1 FROM ZB_INTO_OUT_MONEY_TABLE WHERE STATUS = '已审核'").toString(),
             "typed");
}

void TestTZBQuery::internalChangeSkipsRulesStampsAndChecks()
{
    insertEntry(*m_db, "1", "200703000001", audited);
    Journal j;
    // Marks the next edit as made by the program: the status rules, the editor stamps and the
    // field checks are all skipped, and an audited row can be edited.
    j.query.InternalChange = true;
    j.query.EditRecord();
    QCOMPARE(j.query.text("EDIT_NAME"), "");
    j.query.setValue("MONEY_TYPE_ID", "G001002");
    // The invalid amount is accepted without a check while the flag is set, then replaced, so the
    // saved row holds a valid number.
    j.query.setValue("MONEY_INTO_NUMBER", "not a number, unchecked");
    j.query.setValue("MONEY_INTO_NUMBER", 3);
    j.query.SaveRecord();
    QVERIFY(m_messages->texts().isEmpty());
    // The save clears the flag, so the flag covers one change only.
    QVERIFY(!j.query.InternalChange);
    QCOMPARE(m_db->scalar("SELECT MONEY_TYPE_ID FROM ZB_INTO_OUT_MONEY_TABLE").toString(), "G001002");
    // With the flag cleared the rules apply again.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.EditRecord());
}

void TestTZBQuery::fieldChecksRefuseAndNormalise_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // An empty message marks a row that must save, and stored is then the text expected in the
    // table after normalising.
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("stored");
    // A date typed without zero padding is written back padded: "2007-3-5" becomes "2007-03-05".
    QTest::newRow("date written back") << "MONEY_DATE"
                                       << "2007-3-5"
                                       << ""
                                       << "2007-03-05";
    QTest::newRow("date with slashes") << "MONEY_DATE"
                                       << "2007/3/5"
                                       << ""
                                       << "2007-03-05";
    QTest::newRow("impossible date") << "MONEY_DATE"
                                     << "2007-13-45"
                                     << "账款日期是错误的数据"
                                     << "";
    QTest::newRow("empty required date") << "MONEY_DATE"
                                         << ""
                                         << "账款日期必须有一个值"
                                         << "";
    // The currency sign and the thousands comma are removed before the check: "￥1,234.50" is
    // stored as 1234.5.
    QTest::newRow("number") << "MONEY_INTO_NUMBER"
                            << "￥1,234.50"
                            << ""
                            << "1234.5";
    QTest::newRow("not a number") << "MONEY_INTO_NUMBER"
                                  << "12a"
                                  << "资金收入是错误的数据"
                                  << "";
    // Clearing the required MONEY_ID refuses the save with its own message, before the
    // duplicate-number check.
    QTest::newRow("empty required text") << "MONEY_ID"
                                         << ""
                                         << "记录编号必须有一个值"
                                         << "";
}

void TestTZBQuery::fieldChecksRefuseAndNormalise()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    j.query.EditRecord();
    j.query.setValue(field, value);
    if (message.isEmpty()) {
        j.query.SaveRecord();
        QCOMPARE(m_db->scalar("SELECT " + field + " FROM ZB_INTO_OUT_MONEY_TABLE").toString(), stored);
        QCOMPARE(j.query.text(field), stored);
        QVERIFY(m_messages->texts().isEmpty());
    } else {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(j.query.state(), DataSet::State::Edit);
    }
}

void TestTZBQuery::integerFieldsRefuseValuesBeyondTheColumn_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("saved");
    // 2147483647 is 2^31-1 and -2147483648 is -2^31, the limits of a 32-bit column, so both must
    // be stored exactly.
    QTest::newRow("largest") << "2147483647" << true;
    QTest::newRow("smallest") << "-2147483648" << true;
    // One more than the largest value. Rather than wrapping it into another number, the check
    // refuses it.
    QTest::newRow("one beyond") << "2147483648" << false;
    QTest::newRow("far below") << "-99999999999" << false;
    // An empty value is saved as NULL, which the compare below maps back to an empty string.
    QTest::newRow("empty") << "" << true;
}

// The column holds 32 bits: a longer number typed into an integer field is refused rather
// than stored as another number.
void TestTZBQuery::integerFieldsRefuseValuesBeyondTheColumn()
{
    QFETCH(QString, value);
    QFETCH(bool, saved);
    // The category starts with ORDER_ID 1, the value that a refused save must leave in place.
    m_db->db().exec(
        QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, ORDER_ID) "
                       "VALUES ('G001', 'G000', '收入', 1)"));
    TZBQuery query;
    attach(query, m_db->db(), *m_messages);
    query.setTableName("ZB_MONEY_INTO_OUT_TYPE_TABLE");
    query.setUpdateSql(JournalFixture::updateSql("ZB_MONEY_INTO_OUT_TYPE_TABLE", {"MONEY_TYPE_ID"}));
    // The only field listed is ORDER_ID. Its DisplayName is the name that the refusal message
    // uses.
    TFieldsData order;
    order.FieldName = "ORDER_ID";
    order.DisplayName = "序号";
    query.SetFieldsData({order});
    query.OpenData();
    query.EditRecord();
    query.setValue("ORDER_ID", value);
    if (saved) {
        query.SaveRecord();
        QVERIFY(m_messages->texts().isEmpty());
        const QVariant stored = m_db->scalar("SELECT ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE");
        // NULL is read as an empty QString so that the empty row compares equal to its typed
        // value.
        QCOMPARE(stored.isNull() ? QString() : stored.toString(), value);
    } else {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
        QCOMPARE(m_messages->texts(), QStringList{"序号是错误的数据"});
        // The refused save left the stored order at 1.
        QCOMPARE(m_db->scalar("SELECT ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE").toInt(), 1);
    }
}

void TestTZBQuery::largeAndSmallAmountsKeepPlainDecimals_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // 100000.0 would print as "1e+05" in Qt's shortest form; the data set must show and check
    // "100000" instead.
    QTest::newRow("hundred thousand") << 100000.0 << "100000";
    QTest::newRow("millions with cents") << 1234567.89 << "1234567.89";
    QTest::newRow("tiny") << 0.00005 << "0.00005";
}

// Qt writes such doubles as "1e+05": the number check would refuse them and the entry could not
// be saved, whether the amount was stored before or just entered.
void TestTZBQuery::largeAndSmallAmountsKeepPlainDecimals()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    // The amount goes into MONEY_INTO_NUMBER when the row is seeded, so the stored value is read
    // back and checked on save unchanged.
    insertEntry(*m_db, "1", "200703000001", unaudited, amount);
    Journal j;
    QCOMPARE(j.query.text("MONEY_INTO_NUMBER"), text);
    j.query.EditRecord();
    // Changing the date and the second amount gives the save real work to do while the stored
    // amount is checked as it is.
    j.query.setValue("MONEY_DATE", "2007-03-06");
    j.query.setValue("MONEY_OUT_NUMBER", amount);
    j.query.SaveRecord();
    QCOMPARE(m_messages->texts(), QStringList{});
    QCOMPARE(j.query.text("MONEY_OUT_NUMBER"), text);
    // Both columns hold the amount, the one just typed and the one stored before, so neither path
    // changed the value.
    QCOMPARE(m_db->scalar("SELECT MONEY_OUT_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE").toDouble(), amount);
    QCOMPARE(m_db->scalar("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE").toDouble(), amount);
}

void TestTZBQuery::duplicateNumberIsRegeneratedSilently()
{
    // Two windows add at the same moment and draw the same numbers.
    const auto sameSecond = [] { return QDateTime(QDate(2007, 3, 15), QTime(9, 0, 0)); };
    // Both windows open over the same empty journal and use the same clock below, so they draw
    // identical numbers.
    Journal first;
    Journal second;
    first.query.setClock(sameSecond);
    second.query.setClock(sameSecond);
    first.query.AddRecord();
    second.query.AddRecord();
    QCOMPARE(second.query.text("MONEY_ID"), first.query.text("MONEY_ID"));
    QCOMPARE(second.query.text("MONEY_RECORD_ID"), first.query.text("MONEY_RECORD_ID"));
    // The first save takes the drawn numbers, and the second then finds them taken.
    first.query.SaveRecord();
    second.query.SaveRecord();
    // The second numbers are drawn again without a message because the program drew them, not the
    // user.
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    // Traced: 200703000001 is taken, so the running part moves on to 000002, and the record number
    // moves from the drawn one to 070315090001.
    QCOMPARE(second.query.text("MONEY_ID"), "200703000002");
    QCOMPARE(second.query.text("MONEY_RECORD_ID"), "070315090001");
    QCOMPARE(m_db->count(journal), 2);
}

void TestTZBQuery::duplicateWithoutRegenerationIsRefused()
{
    insertEntry(*m_db, "1", "200703000001", unaudited);
    insertEntry(*m_db, "2", "200703000002", unaudited);
    // Without numbering, a taken MONEY_ID cannot be drawn anew and must be refused.
    Journal j(false);
    j.query.EditRecord();
    // Another stored entry holds this number.
    j.query.setValue("MONEY_ID", "200703000002");
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{"纪录编号重复"});
    QCOMPARE(j.query.state(), DataSet::State::Edit);
    // Unchanged values are not checked again: saving the record as it was passes.
    j.query.setValue("MONEY_ID", "200703000001");
    j.query.SaveRecord();
}

void TestTZBQuery::typedNumberThatIsTakenIsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("entry edited to another's number")
        << journal << false << "MONEY_ID" << QVariant("200703000001") << "纪录编号重复";
    QTest::newRow("new entry, number typed over the drawn one")
        << journal << true << "MONEY_ID" << QVariant("200703000001") << "纪录编号重复";
    // The second table has a unique order per PRIOR_ID group instead of a record number.
    QTest::newRow("category moved to a taken place")
        << "ZB_MONEY_INTO_OUT_TYPE_TABLE" << false << "ORDER_ID" << QVariant(1) << "序号重复";
}

// A number the user typed that another record holds is refused, and the record stays in editing
// with the number as typed; only a number the program drew is drawn anew without a word.
void TestTZBQuery::typedNumberThatIsTakenIsRefused()
{
    QFETCH(QString, table);
    QFETCH(bool, adding);
    QFETCH(QString, field);
    QFETCH(QVariant, typed);
    QFETCH(QString, message);
    TZBQuery query;
    attach(query, m_db->db(), *m_messages);
    if (table == journal) {
        insertEntry(*m_db, "1", "200703000001", unaudited);
        insertEntry(*m_db, "2", "200703000002", unaudited);
        JournalFixture::configure(query);
    } else {
        // Two categories in group G001 hold orders 1 and 2, so typing 1 on the last one collides
        // with the first.
        for (int order : {1, 2})
            m_db->db().exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
                                           "ORDER_ID) VALUES (?, 'G001', ?)"),
                            {QStringLiteral("G00100%1").arg(order), order});
        query.setTableName(table);
        query.setUpdateSql(JournalFixture::updateSql(table, {"MONEY_TYPE_ID"}));
        // Numbering for ORDER_ID is limited to the rows with PRIOR_ID = 'G001', the same group the
        // unique check below looks in.
        query.SetInsertData({{"ORDER_ID", "序号", "PRIOR_ID = 'G001'", 0, {}, nullptr, "C", {}}});
        // The unique check combines the group as text ("C") and the order as a number ("N").
        TCheckData order;
        order.Fields[0] = {"PRIOR_ID", "PRIOR_ID", {}, {}, "C"};
        order.Fields[1] = {"ORDER_ID", "ORDER_ID", {}, {}, "N"};
        order.Message = "序号重复";
        order.KeyField = "ORDER_ID";
        order.BaseSql = "SELECT ORDER_ID FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE ";
        order.Unique = true;
        query.SetCheckData({order});
    }
    query.OpenData();
    // The column is read in sorted order, so the list before and after the refused save can be
    // compared as a whole.
    const auto stored = [&] {
        QStringList values;
        QSqlQuery q = m_db->db().exec("SELECT " + field + " FROM " + table + " ORDER BY 1");
        while (q.next())
            values << q.value(0).toString();
        return values;
    };
    const QStringList before = stored();
    if (adding) {
        query.AddRecord();
    } else {
        QVERIFY(query.last());
        query.EditRecord();
    }
    query.setValue(field, typed);
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(query.state(), adding ? DataSet::State::Insert : DataSet::State::Edit);
    // The typed number stays in the record instead of being replaced by a drawn one.
    QCOMPARE(query.text(field), typed.toString());
    QCOMPARE(stored(), before);
}

void TestTZBQuery::askingCheckRemembersTheAnswerUntilSaved()
{
    insertEntry(*m_db, "1", "200703000001", unaudited, 0, 0, "G001001");
    insertEntry(*m_db, "2", "200703000002", unaudited, 0, 0, "G001002");
    insertEntry(*m_db, "3", "200703000003", unaudited, 0, 0, "G001003");
    TZBQuery query;
    JournalFixture::configure(query, false);
    TCheckData ask;
    // An asking check: another entry of the same category makes the save ask a question instead of
    // refusing outright.
    ask.Fields[0] = {"MONEY_TYPE_ID", "MONEY_TYPE_ID", {}, {}, "C"};
    ask.Message = "该类别已有记录,是否继续";
    ask.KeyField = "MONEY_TYPE_ID";
    ask.BaseSql = "SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE ";
    ask.Unique = true;
    ask.Ask = true;
    // The asking check runs first, before the fixture's own duplicate-number check.
    query.SetCheckData({ask, query.CheckData().first()});
    query.OpenData();
    query.EditRecord();
    query.setValue("MONEY_TYPE_ID", "G001002");
    query.setValue("MONEY_ID", "200703000002");

    // Answering no stops the save after the question.
    m_messages->answer({false});
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{"该类别已有记录,是否继续"});

    m_messages->clear();
    m_messages->answer({true});
    // A yes lets the save go on to the next check, where 200703000002 is taken, so the second
    // message refuses it.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
    QCOMPARE(m_messages->texts(), (QStringList{"该类别已有记录,是否继续", "纪录编号重复"}));

    // The same statement, confirmed last time, is not asked again.
    m_messages->clear();
    // A free number. The category check builds the same statement as before, and its earlier yes
    // still counts, so nothing is asked.
    query.setValue("MONEY_ID", "200703000009");
    query.SaveRecord();
    QVERIFY(m_messages->texts().isEmpty());

    // A completed save forgets the answer.
    query.EditRecord();
    // After the completed save the remembered answer is gone, so another category with stored
    // entries asks again.
    query.setValue("MONEY_TYPE_ID", "G001003");
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{"该类别已有记录,是否继续"});
}

void TestTZBQuery::existenceCheckCopiesBack()
{
    insertEntry(*m_db, "1", "200703000001", unaudited, 0, 0, "G001001");
    m_db->db().exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
                                   "MONEY_TYPE_NAME) VALUES ('G001002', 'G001', '差旅费')"));
    TZBQuery query;
    JournalFixture::configure(query, false);
    TCheckData exists;
    exists.Fields[0] = {"MONEY_TYPE_ID", "MONEY_TYPE_ID", {}, {}, "C"};
    exists.Message = "错误的账款类别";
    exists.KeyField = "MONEY_TYPE_ID";
    exists.BaseSql = "SELECT MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE ";
    exists.CopyBack = "MONEY_TEXT_FIELD1";
    query.SetCheckData({exists});
    query.OpenData();
    query.EditRecord();
    // G001009 has no row in the category table, so the existence check refuses with its Message.
    query.setValue("MONEY_TYPE_ID", "G001009");
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{"错误的账款类别"});
    query.setValue("MONEY_TYPE_ID", "G001002");
    // G001002 exists, so its MONEY_TYPE_NAME, the first column of BaseSql, is copied into the
    // CopyBack field.
    query.SaveRecord();
    QCOMPARE(query.text("MONEY_TEXT_FIELD1"), "差旅费");
}

void TestTZBQuery::numberAndDateSlotsTakeOnlyTheirKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("found");
    // A number slot: "￥1,00" is read as 100 once the sign and comma are removed, which matches the
    // amount 100 the entry was seeded with, so the row is found.
    QTest::newRow("number") << "MONEY_TEXT_FIELD1"
                            << "N"
                            << "￥1,00"
                            << "MONEY_INTO_NUMBER" << true;
    // Text that is not a number never matches. The check finds no row and refuses, and no quoted
    // text reaches the table.
    QTest::newRow("not a number") << "MONEY_TEXT_FIELD1"
                                  << "N"
                                  << "1' OR '1'='1"
                                  << "MONEY_INTO_NUMBER" << false;
    QTest::newRow("empty number") << "MONEY_TEXT_FIELD1"
                                  << "N"
                                  << ""
                                  << "MONEY_INTO_NUMBER" << false;
    QTest::newRow("date") << "MONEY_TEXT_FIELD2"
                          << "D"
                          << "2007-3-1"
                          << "MONEY_DATE" << true;
    // February 30 is not a date, so the date slot matches no row.
    QTest::newRow("impossible date") << "MONEY_TEXT_FIELD2"
                                     << "D"
                                     << "2007-02-30"
                                     << "MONEY_DATE" << false;
    QTest::newRow("not a date") << "MONEY_TEXT_FIELD2"
                                << "D"
                                << "it's"
                                << "MONEY_DATE" << false;
}

void TestTZBQuery::numberAndDateSlotsTakeOnlyTheirKind()
{
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, column);
    QFETCH(bool, found);
    insertEntry(*m_db, "1", "200703000001", unaudited, 100);
    TZBQuery query;
    JournalFixture::configure(query, false);
    TCheckData exists;
    // The check compares the text field, read as the given kind, against the given table column.
    exists.Fields[0] = {field, column, {}, {}, kind};
    exists.Message = "没有这样的记录";
    exists.KeyField = "MONEY_ID";
    exists.BaseSql = "SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE ";
    query.SetCheckData({exists});
    query.OpenData();
    query.EditRecord();
    query.setValue(field, value);
    // When the row is found the save passes without a message. Otherwise the Message refuses it
    // and editing goes on.
    if (found) {
        query.SaveRecord();
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    } else {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
        QCOMPARE(m_messages->texts(), QStringList{"没有这样的记录"});
        QCOMPARE(query.state(), DataSet::State::Edit);
    }
}

void TestTZBQuery::rowDeletedByAnotherWindowKeepsTheEdit()
{
    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 5);
    // The row disappears behind the data set's back, as if another window had deleted it.
    m_db->db().exec(QStringLiteral("DELETE FROM ZB_INTO_OUT_MONEY_TABLE"));
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    QCOMPARE(j.query.state(), DataSet::State::Edit);
    // The save did not add the row back: the table stays empty and the edit stays open.
    QCOMPARE(m_db->count(journal), 0);
}

void TestTZBQuery::lostUpdateIsRefused()
{
    // Seeded with amount 100. The edit changes it to 150 while another user stores 120.
    insertEntry(*m_db, "1", "200703000001", unaudited, 100);
    Journal j;
    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 150);
    // Another user changes the same amount meanwhile.
    m_db->db().exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER = 120"));
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
    // The save sees that the stored amount is no longer the 100 it read and refuses to overwrite
    // it. The table keeps 120.
    QCOMPARE(m_messages->texts(), QStringList{"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"});
    QCOMPARE(j.query.state(), DataSet::State::Edit);
    QCOMPARE(m_db->scalar("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE").toDouble(), 120.0);
}

void TestTZBQuery::changesOfOtherColumnsSurviveTheSave_data()
{
    QTest::addColumn<bool>("ownStampsBefore");
    QTest::newRow("stamped by another before") << false;
    // The save that comes last must leave its own stamps, though they equal the remembered ones.
    QTest::newRow("stamped by this user today before") << true;
}

void TestTZBQuery::changesOfOtherColumnsSurviveTheSave()
{
    QFETCH(bool, ownStampsBefore);
    insertEntry(*m_db, "1", "200703000001", unaudited, 100, 40);
    // The row starts with this user's stamps and today's date, so the last save's stamps equal the
    // remembered ones. They must still be written.
    if (ownStampsBefore)
        m_db->db().exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET EDIT_NAME = ?, EDIT_DATE = ?"),
                        {JournalFixture::user, JournalFixture::today});
    Journal j;
    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 150);
    // Another user edits another column of the same entry in a window of their own, and so
    // stamps it too: the editor stamps are the last editor's, not a conflict.
    Journal other;
    // The second window stamps a different editor name and date, so whose stamps are left in the
    // table shows which save came last.
    other.query.SetEditData({{"EDIT_NAME", "李四"}, {"EDIT_DATE", "2007-03-16"}});
    other.query.EditRecord();
    other.query.setValue("MONEY_OUT_NUMBER", 60);
    other.query.SaveRecord();
    // A changed only MONEY_INTO_NUMBER, so its save succeeds over the other window's
    // MONEY_OUT_NUMBER change without reporting a conflict.
    j.query.SaveRecord();
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QSqlQuery row = m_db->db().exec(QStringLiteral(
        "SELECT MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, EDIT_NAME, EDIT_DATE FROM ZB_INTO_OUT_MONEY_TABLE"));
    QVERIFY(row.next());
    // Expected: A's amount 150, the other's 60, and A's stamps from the last save.
    QCOMPARE(QStringList({QString::number(row.value(0).toDouble()), QString::number(row.value(1).toDouble()),
                          row.value(2).toString(), row.value(3).toString()}),
             QStringList({"150", "60", JournalFixture::user, JournalFixture::today}));
    // Finishing the query releases the read before the next writes.
    row.finish();

    // An audit stamps nothing of the editors: it leaves the stamps the table holds.
    other.query.EditRecord();
    other.query.setValue("MONEY_OUT_NUMBER", 70);
    other.query.SaveRecord();
    Journal auditor;
    // The auditor opens a fresh journal and audits the first row. EDIT_NAME stays as the other
    // window wrote it, because audits do not stamp editors.
    auditor.query.SetRecordStatus(audited);
    QCOMPARE(m_db->scalar("SELECT EDIT_NAME || '/' || STATUS FROM ZB_INTO_OUT_MONEY_TABLE").toString(),
             "李四/" + audited);
}

void TestTZBQuery::newRowNotFoundAgainIsRolledBack()
{
    // A damaged index is simulated by a trigger that moves every new row out of reach of its key.
    if (TestDatabase::onServer()) {
        // The server version: a PL/pgSQL trigger function changes MONEY_TYPE_ID of the new row
        // after the insert.
        m_db->db().exec(QStringLiteral("CREATE FUNCTION HIDE_ROW() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                       "UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_TYPE_ID = 'X' "
                                       "WHERE ZB_ROW_ID = NEW.ZB_ROW_ID; RETURN NULL; END $$"));
        m_db->db().exec(QStringLiteral("CREATE TRIGGER HIDE AFTER INSERT ON ZB_INTO_OUT_MONEY_TABLE "
                                       "FOR EACH ROW EXECUTE FUNCTION HIDE_ROW()"));
    } else {
        // The SQLite version does the same through rowid in an AFTER INSERT trigger.
        m_db->db().exec(QStringLiteral("CREATE TRIGGER HIDE AFTER INSERT ON ZB_INTO_OUT_MONEY_TABLE BEGIN "
                                       "UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_TYPE_ID = 'X' "
                                       "WHERE rowid = NEW.rowid; END"));
    }
    Journal j;
    j.query.AddRecord();
    // The save cannot find the new row again by its key. It rolls the insert back and leaves the
    // record in Insert.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{"数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"});
    QCOMPARE(j.query.state(), DataSet::State::Insert);
    // The rollback removed the inserted row too, so the table is empty.
    QCOMPARE(m_db->count(journal), 0);
}

void TestTZBQuery::engineErrorOnSaveKeepsTheEdit()
{
    insertEntry(*m_db, "1", "200703000001", unaudited, 100);
    Journal j;
    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 7);
    // Every statement starting with "UPDATE " fails while the injector is set.
    m_db->db().setFaultInjector([](const QString &s) { return s.startsWith("UPDATE "); });
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
    m_db->db().setFaultInjector(nullptr);
    QCOMPARE(m_messages->texts(), QStringList{"数据保存过程发生错误"});
    QCOMPARE(j.query.state(), DataSet::State::Edit);
    // The typed amount 7 survives the failure, so the user can save again.
    QCOMPARE(j.query.value("MONEY_INTO_NUMBER").toInt(), 7);
    // With the injector removed, the same pending edit saves normally.
    j.query.SaveRecord();
    QCOMPARE(m_db->scalar("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE").toInt(), 7);
}

void TestTZBQuery::updateErrorWithoutUpdateStatements()
{
    insertEntry(*m_db, "1", "200703000001", unaudited, 100);
    Journal j;
    // Without update statements the error is not turned into a message. The update-error handler
    // receives it and the DatabaseError propagates.
    j.query.setUpdateSql({});
    QStringList order;
    j.query.setOnUpdateError([&order](DataSet &set, const DatabaseError &) {
        // Logs whether the data set was still editing when the handler ran. The expected "1" shows
        // that the handler ran before the edit was given up.
        order << QStringLiteral("window, editing: %1").arg(set.isEditing());
    });
    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 7);
    m_db->db().setFaultInjector([](const QString &s) { return s.startsWith("UPDATE "); });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, j.query.SaveRecord());
    m_db->db().setFaultInjector(nullptr);
    QCOMPARE(order, QStringList{"window, editing: 1"});
    QCOMPARE(j.query.state(), DataSet::State::Edit);
    QCOMPARE(j.query.value("MONEY_INTO_NUMBER").toInt(), 7);
    // Without update statements the table's own key finds the row.
    j.query.SaveRecord();
    QCOMPARE(m_db->scalar("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE").toInt(), 7);

    // A row changed meanwhile is reported as the engine would report it.
    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 8);
    // The stored amount changes from 7 to 9 under the pending edit to 8.
    m_db->db().exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER = 9"));
    try {
        j.query.SaveRecord();
        QFAIL("saved over another user's change");
    } catch (const DatabaseError &error) {
        // The conflict is raised as a DatabaseError that senseOf classifies as RowChanged, just as
        // the engine's own error would be.
        QCOMPARE(senseOf(error), DatabaseErrorSense::RowChanged);
    }
    // The handler ran once for each failed save, twice in all.
    QCOMPARE(order.size(), 2);
}

void TestTZBQuery::withoutCachedUpdatesChangesGoStraightToTheTable()
{
    Journal j;
    // CachedUpdates off: posting the record writes it to the table at once.
    j.query.CachedUpdates = false;
    j.query.setUpdateSql({});
    j.query.AddRecord();
    j.query.SaveRecord();
    QCOMPARE(m_db->count(journal), 1);
    // The same key a second time is a duplicate key for the application handler.
    const QString recordId = j.query.text("MONEY_RECORD_ID");
    const QString moneyId = j.query.text("MONEY_ID");
    j.query.AddRecord();
    // InternalChange skips the duplicate-number check, so the repeated key reaches the table and
    // the engine refuses it.
    j.query.InternalChange = true; // no checks, so the duplicate reaches the table
    j.query.setValue("MONEY_RECORD_ID", recordId);
    j.query.setValue("MONEY_ID", moneyId);
    try {
        j.query.SaveRecord();
        QFAIL("saved a duplicate");
    } catch (const DatabaseError &error) {
        // The engine's error is classified as DuplicateKey.
        QCOMPARE(senseOf(error), DatabaseErrorSense::DuplicateKey);
    }
    // Cancelling drops the failed record. Deleting then removes the first saved record, so the
    // table ends empty.
    j.query.CancelRecord();
    j.query.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(m_db->count(journal), 0);
}

// Save, cancel and delete over every save strategy the four flags select. Each strategy is run
// through the same steps: edit a stored record, add one, cancel, then delete the stored record;
// where records reach the table, another user's change of the edited amount is never
// overwritten.
void TestTZBQuery::everySaveStrategy_data()
{
    // The dialect, with the four flags below, selects the save strategy. The last three columns
    // give what that strategy must do.
    QTest::addColumn<TSqlType>("sqlType");
    QTest::addColumn<bool>("cachedUpdates");
    QTest::addColumn<bool>("keyedSave");
    QTest::addColumn<bool>("cacheOnly");
    QTest::addColumn<bool>("updateStatements");
    QTest::addColumn<bool>("writes");     // saves and deletes reach the table
    QTest::addColumn<bool>("discards");   // cancelling gives up what was posted into the cache only
    QTest::addColumn<QString>("refusal"); // every save and delete is refused with it
    // Short names that keep the data rows on one line each.
    const auto S = TSqlType::urStandard;
    const auto M = TSqlType::urSql_Server;
    const QString none;
    // The refusal expected when a keyed save under the other dialect has no update statements to
    // build its statements from.
    const QString noTable = QStringLiteral("没有TableName或LSQLEND");
    QTest::newRow("keyed") << S << true << false << false << true << true << false << none;
    QTest::newRow("direct: no update statements") << S << true << false << false << false << true << false << none;
    QTest::newRow("direct: no cached updates") << S << false << false << false << true << true << false << none;
    QTest::newRow("keyed under another dialect") << M << true << true << false << true << true << false << none;
    // With this message every save and every delete is refused and nothing is written.
    QTest::newRow("refused: keyed without statements")
        << M << true << true << false << false << true << false << noTable;
    // Here discards is true but CacheOnly is false, so cancelling keeps both records: the check
    // that uses discards requires both flags.
    QTest::newRow("direct under another dialect") << M << true << false << false << true << true << true << none;
    QTest::newRow("cache only") << S << true << false << true << true << false << false << none;
    // Keyed save together with CacheOnly: cancelling gives up everything posted since, so only the
    // stored row with its old amount 100 is left.
    QTest::newRow("cache only, keyed") << S << true << true << true << true << false << true << none;
}

void TestTZBQuery::everySaveStrategy()
{
    QFETCH(TSqlType, sqlType);
    QFETCH(bool, cachedUpdates);
    QFETCH(bool, keyedSave);
    QFETCH(bool, cacheOnly);
    QFETCH(bool, updateStatements);
    QFETCH(bool, writes);
    QFETCH(bool, discards);
    QFETCH(QString, refusal);
    insertEntry(*m_db, "1", "200703000001", unaudited, 100);
    Journal j(false);
    // The flags are set again after each cancel and refresh. CancelRecord clears CacheOnly, as
    // cacheOnlyWritesNothing shows, and later steps must run under the same strategy.
    const auto configure = [&] {
        j.query.SqlType = sqlType;
        j.query.CachedUpdates = cachedUpdates;
        j.query.KeyedSave = keyedSave;
        j.query.CacheOnly = cacheOnly;
    };
    configure();
    if (!updateStatements)
        j.query.setUpdateSql({});
    // Reads the stored amount of the seeded entry, whose record number is "1".
    const auto stored = [this] {
        return m_db->scalar("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '1'")
            .toDouble();
    };

    j.query.EditRecord();
    j.query.setValue("MONEY_INTO_NUMBER", 150);
    if (!refusal.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
        QCOMPARE(m_messages->texts(), QStringList{refusal});
        QCOMPARE(j.query.state(), DataSet::State::Edit);
        j.query.CancelRecord();
        configure();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.DeleteRecord(DeleteOption::Silent));
        QCOMPARE(m_messages->texts(), (QStringList{refusal, refusal}));
        QCOMPARE(m_db->count(journal), 1);
        QCOMPARE(j.query.recordCount(), 1);
        return;
    }
    // Only strategies that reach the table can conflict with another user's row.
    if (writes) {
        // Another user's change of the same amount is not overwritten; the edit stays.
        m_db->db().exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER = 120"));
        bool stopped = false;
        try {
            j.query.SaveRecord();
        } catch (...) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(stored(), 120.0);
        QCOMPARE(j.query.state(), DataSet::State::Edit);
        j.query.CancelRecord();
        configure();
        // Rereads the row, so the amount 120 becomes the value the next save expects to find. The
        // repeated edit to 150 then goes through.
        j.query.refreshCurrent();
        j.query.EditRecord();
        j.query.setValue("MONEY_INTO_NUMBER", 150);
        m_messages->clear();
    }
    j.query.SaveRecord();
    QCOMPARE(j.query.state(), DataSet::State::Browse);
    QCOMPARE(j.query.value("MONEY_INTO_NUMBER").toDouble(), 150.0);
    // Cache-only strategies leave the stored 100 in place, while the data set shows 150.
    QCOMPARE(stored(), writes ? 150.0 : 100.0);

    j.query.AddRecord();
    j.query.setValue("MONEY_ID", "200703000002");
    j.query.SaveRecord();
    QCOMPARE(j.query.recordCount(), 2);
    // The new entry reaches the table only when the strategy writes, which gives 2 rows instead of
    // 1.
    QCOMPARE(m_db->count(journal), writes ? 2 : 1);

    // In Browse, cancelling is the discard step: with keyed save and CacheOnly it drops the cached
    // changes, and otherwise nothing changes.
    j.query.CancelRecord();
    // Traced for the last row: the added entry is discarded, leaving 1 record whose amount is back
    // at 100. Every other row keeps 2 records at 150.
    QCOMPARE(j.query.recordCount(), discards && cacheOnly ? 1 : 2);
    QVERIFY(j.query.first());
    QCOMPARE(j.query.value("MONEY_INTO_NUMBER").toDouble(), discards && cacheOnly ? 100.0 : 150.0);

    configure();
    // The count shown before the delete, which differs between strategies after the cancel step.
    const int shown = j.query.recordCount();
    j.query.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(j.query.recordCount(), shown - 1);
    // The stored row is gone only where the strategy writes. Cache-only deletes leave it in the
    // table.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '1'").toInt(),
             writes ? 0 : 1);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestTZBQuery::notEditSkipsTheStampsOnce()
{
    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    // NotEdit suppresses the editor stamps for the next edit and is then cleared.
    j.query.NotEdit = true;
    j.query.EditRecord();
    QCOMPARE(j.query.text("EDIT_NAME"), "");
    QVERIFY(!j.query.NotEdit);
    j.query.CancelRecord();
    // The flag was used up by the first edit, so this edit is stamped again.
    j.query.EditRecord();
    QCOMPARE(j.query.text("EDIT_NAME"), JournalFixture::user);
}

void TestTZBQuery::silentDeleteAsksOnlyThatOnce()
{
    insertEntry(*m_db, "1", "200703000001", unaudited);
    insertEntry(*m_db, "2", "200703000002", unaudited);
    Journal j;
    // The silent option deletes without asking.
    j.query.DeleteRecord(DeleteOption::Silent);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(m_db->count(journal), 1);
    // A no to the confirmation question stops the delete, so one row stays in both the table and
    // the data set.
    m_messages->answer({false});
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.DeleteRecord());
    QCOMPARE(m_messages->texts(RecordingMessages::Kind::Question), QStringList{"请确认是否删除"});
    QCOMPARE(m_db->count(journal), 1);
    QCOMPARE(j.query.recordCount(), 1);
    // Deleting the record being added only cancels it.
    j.query.AddRecord();
    // The pending new record is simply discarded: the stored record stays and the count stays 1.
    j.query.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(j.query.recordCount(), 1);
}

namespace {

// An employee with two attached documents, shown in an employee data set with its detail table.
struct EmployeeWithFiles
{
    // The id may contain quotes, as deleteRemovesTheRecordWithItsDetails shows with "E'1".
    explicit EmployeeWithFiles(TestDatabase &db, const QString &id = QStringLiteral("E1"))
    {
        // Two document rows are attached to the employee below, so deleting the employee must also
        // remove exactly those 2 rows.
        db->exec(QStringLiteral("INSERT INTO ZB_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                                "EMPLOYEE_NAME) VALUES ('G001', ?, '001', 'A')"),
                 {id});
        for (const char *file : {"F1", "F2"})
            db->exec(QStringLiteral("INSERT INTO ZB_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, "
                                    "FILE_RECORD_ID) VALUES (?, ?)"),
                     {id, QString::fromLatin1(file)});
        attach(query, db.db(), MessageSink::current());
        query.setTableName("ZB_EMPLOYEE_TABLE");
        query.setUpdateSql(
            JournalFixture::updateSql("ZB_EMPLOYEE_TABLE", {"COMPANY_ID", "EMPLOYEE_RECORD_ID", "EMPLOYEE_ID"}));
        // A delete also removes the rows of DetailTable whose KeyValue column matches the
        // employee's value.
        query.DetailTable = "ZB_EMPLOYEE_MASTER_FILE_TABLE";
        query.KeyValue = "EMPLOYEE_RECORD_ID";
        // DetailDError names the detail rows in the message for a failed detail delete, as the
        // detail-rows case of failedDeleteLeavesEverythingInPlace expects.
        query.DetailDError = "员工文档";
        query.OpenData();
    }
    TZBQuery query;
};

} // namespace

void TestTZBQuery::deleteRemovesTheRecordWithItsDetails()
{
    // The quote in the key must be carried into both the detail delete and the master delete, or
    // one of them would match nothing.
    EmployeeWithFiles e(*m_db, "E'1");
    e.query.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(m_db->count("ZB_EMPLOYEE_TABLE"), 0);
    QCOMPARE(m_db->count("ZB_EMPLOYEE_MASTER_FILE_TABLE"), 0);
    QCOMPARE(e.query.recordCount(), 0);
}

void TestTZBQuery::deleteNotConfirmedKeepsThePendingRecord_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("editing, no") << false << false;
    QTest::newRow("editing, yes") << false << true;
    QTest::newRow("adding, no") << true << false;
    QTest::newRow("adding, yes") << true << true;
}

// Pressing delete while a record is added or edited asks first; "no" leaves the pending
// record as the user typed it.
void TestTZBQuery::deleteNotConfirmedKeepsThePendingRecord()
{
    QFETCH(bool, adding);
    QFETCH(bool, confirmed);
    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    if (adding)
        j.query.AddRecord();
    else
        j.query.EditRecord();
    j.query.setValue("MONEY_TEXT_FIELD1", "typed");
    // The queued answer is the reply to the confirmation question that DeleteRecord asks.
    m_messages->answer({confirmed});
    if (confirmed)
        j.query.DeleteRecord();
    else
        QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.DeleteRecord());
    QCOMPARE(m_messages->texts(Kind::Question), QStringList{"请确认是否删除"});
    if (confirmed) {
        QCOMPARE(j.query.state(), DataSet::State::Browse);
        // A confirmed delete of a pending new record only discards it, leaving the stored entry
        // (1). A confirmed delete while editing removes the stored entry (0).
        QCOMPARE(j.query.recordCount(), adding ? 1 : 0);
        QCOMPARE(m_db->count(journal), adding ? 1 : 0);
    } else {
        QCOMPARE(j.query.state(), adding ? DataSet::State::Insert : DataSet::State::Edit);
        QCOMPARE(j.query.text("MONEY_TEXT_FIELD1"), "typed");
        // A refused delete keeps the pending record: 2 records while adding, including the new
        // one, and 1 while editing.
        QCOMPARE(j.query.recordCount(), adding ? 2 : 1);
        QCOMPARE(m_db->count(journal), 1);
    }
}

void TestTZBQuery::failedDeleteLeavesEverythingInPlace_data()
{
    QTest::addColumn<QString>("failing"); // the statement that fails; empty: none
    QTest::addColumn<QString>("keyValue");
    QTest::addColumn<QString>("message");
    // The fault injector fails the first statement that starts with the given text: the detail
    // delete, the master delete or the commit.
    QTest::newRow("detail rows") << "DELETE FROM ZB_EMPLOYEE_MASTER_FILE_TABLE"
                                 << "EMPLOYEE_RECORD_ID"
                                 << "员工文档删除过程发生错误";
    QTest::newRow("the record") << "DELETE FROM ZB_EMPLOYEE_TABLE"
                                << "EMPLOYEE_RECORD_ID"
                                << "数据删除过程发生错误";
    QTest::newRow("the commit") << "COMMIT"
                                << "EMPLOYEE_RECORD_ID"
                                << "数据删除过程发生错误";
    // Without a KeyValue the detail rows cannot be named, so the delete is refused before any
    // statement.
    QTest::newRow("no key field named") << ""
                                        << ""
                                        << "没有KeyValue 属性";
    // A column of the detail table only: no value of this record could name its rows.
    QTest::newRow("key field missing") << ""
                                       << "FILE_RECORD_ID"
                                       << "没有KeyValue 属性";
}

void TestTZBQuery::failedDeleteLeavesEverythingInPlace()
{
    QFETCH(QString, failing);
    QFETCH(QString, keyValue);
    QFETCH(QString, message);
    EmployeeWithFiles e(*m_db);
    // Replaces the key column that the helper set, for the rows that test a missing or wrong key.
    e.query.KeyValue = keyValue;
    if (!failing.isEmpty())
        m_db->db().setFaultInjector([failing](const QString &s) { return s.startsWith(failing); });
    QVERIFY_THROWS_EXCEPTION(SilentAbort, e.query.DeleteRecord(DeleteOption::Silent));
    m_db->db().setFaultInjector(nullptr);
    QCOMPARE(m_messages->texts(), QStringList{message});
    // Every failure, including a failed commit, leaves the employee, both documents and the shown
    // record in place.
    QCOMPARE(m_db->count("ZB_EMPLOYEE_TABLE"), 1);
    QCOMPARE(m_db->count("ZB_EMPLOYEE_MASTER_FILE_TABLE"), 2);
    QCOMPARE(e.query.recordCount(), 1);
}

void TestTZBQuery::apostrophesInEveryKindOfValue()
{
    TZBQuery query;
    JournalFixture::configure(query, false);
    QList<TInsertData> inserts = query.InsertData();
    // A numbering item with a quoted extra condition, width 4 and prefix "O'", so the drawn number
    // itself contains a quote.
    inserts.prepend({"MONEY_ID", "记录编号", "MONEY_TYPE_ID <> 'it''s'", 4, {}, nullptr, "C", "O'"});
    query.SetInsertData(inserts);
    TCheckData check = query.CheckData().first();
    // The check now also compares MONEY_TEXT_FIELD1, so its quoted text is placed into the check's
    // statement.
    check.Fields[1] = {"MONEY_TEXT_FIELD1", "MONEY_TEXT_FIELD1", {}, {}, "C"};
    query.SetCheckData({check});
    query.OpenData();
    query.AddRecord();
    // Prefix "O'" followed by the first sequence number padded to 4 digits.
    QCOMPARE(query.text("MONEY_ID"), "O'0001");
    query.setValue("MONEY_TYPE_ID", "G'1");
    query.setValue("MONEY_TEXT_FIELD1", "it's 'quoted'");
    query.SaveRecord();
    query.EditRecord();
    query.setValue("MONEY_TEXT_FIELD1", "it's changed'");
    query.SaveRecord();
    QCOMPARE(
        m_db->scalar("SELECT MONEY_ID || MONEY_TYPE_ID || MONEY_TEXT_FIELD1 FROM ZB_INTO_OUT_MONEY_TABLE").toString(),
        "O'0001G'1it's changed'");
    query.AddRecord();
    // The saved "O'0001" is found through the quoted condition, so the next number drawn is
    // "O'0002".
    QCOMPARE(query.text("MONEY_ID"), "O'0002");
    query.CancelRecord();
    query.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(m_db->count(journal), 0);
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

void TestTZBQuery::keyConditionsFromTheModifyStatement()
{
    // The WHERE clause mixes and, or and a table alias. Each :OLD_ parameter names a key column.
    const QString modify = "update ZB_INTO_OUT_MONEY_TABLE\nset\n  STATUS = :STATUS\nwhere\n"
                           "  MONEY_RECORD_ID = :OLD_MONEY_RECORD_ID and\n  MONEY_ID = :OLD_MONEY_ID or\n"
                           "  A.MONEY_TYPE_ID = :OLD_MONEY_TYPE_ID";
    // The columns come from the :OLD_ parameters in order, with the alias prefix "A." removed.
    QCOMPARE(KeyConditions::columns(modify), (QStringList{"MONEY_RECORD_ID", "MONEY_ID", "MONEY_TYPE_ID"}));
    // withTable replaces the table name in the statement's first line only.
    QCOMPARE(KeyConditions::withTable(modify, "ZB_OTHER").section('\n', 0, 0), "update ZB_OTHER");

    insertEntry(*m_db, "1", "2'7", unaudited);
    Journal j;
    const auto conditions = KeyConditions::build(KeyConditions::columns(modify), j.query, j.query.currentValues());
    QVERIFY(conditions);
    // The current row's values are placed as quoted literals. The quote in 2'7 is doubled, and the
    // conditions are joined with AND.
    QCOMPARE(conditions->render(SqlDialect::local()),
             "MONEY_RECORD_ID = '1' AND MONEY_ID = '2''7' AND MONEY_TYPE_ID = 'G001001'");
}

void TestTZBQuery::cacheOnlyWritesNothing()
{
    TZBQuery query;
    attach(query, m_db->db(), *m_messages);
    // A table that no update statements are set for. In CacheOnly mode saves stay in the data set.
    query.setTableName("ZB_INTO_OUT_MONEY_SUM_TABLE");
    query.OpenData();
    query.CacheOnly = true;
    for (const char *type : {"G001", "G002"}) {
        query.AddRecord();
        query.setValue("MONEY_TYPE_ID", QString::fromLatin1(type));
        query.setValue("MONEY_INTO_NUMBER", 3.5);
        query.SaveRecord();
    }
    QCOMPARE(query.recordCount(), 2);
    QCOMPARE(m_db->count("ZB_INTO_OUT_MONEY_SUM_TABLE"), 0);
    query.first();
    QCOMPARE(query.text("MONEY_TYPE_ID"), "G001");
    QVERIFY(query.CacheOnly);
    // In Browse and without a keyed save, cancelling keeps the two cached records but clears
    // CacheOnly.
    query.CancelRecord();
    QVERIFY(!query.CacheOnly);
    QCOMPARE(query.recordCount(), 2);
    // A record that never reached the table is deleted from the data set alone.
    query.DeleteRecord(DeleteOption::Silent);
    QCOMPARE(query.recordCount(), 1);
    QVERIFY(m_messages->texts().isEmpty());
    // Nor is there a stored row to refresh it from.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.refreshCurrent());
    QCOMPARE(m_messages->texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    // After the delete the current record is G002, and the refused refresh leaves it as it was.
    QCOMPARE(query.text("MONEY_TYPE_ID"), "G002");
}

void TestTZBQuery::cancellingDiscardsCachedChanges()
{
    m_db->db().exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_SUM_TABLE (MONEY_TYPE_ID, MONEY_INTO_NUMBER, "
                                   "MONEY_OUT_NUMBER, MONEY_SUM_NUMBER) VALUES ('G001', 1, 2, -1)"));
    TZBQuery query;
    attach(query, m_db->db(), *m_messages);
    DataSetModel model(&query);
    // The tester checks every signal the model sends while the cancel below removes rows, and
    // reports a wrong signal as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    query.setTableName("ZB_INTO_OUT_MONEY_SUM_TABLE");
    query.OpenData();
    query.CacheOnly = true;
    // KeyedSave together with CacheOnly makes a cancel give up everything posted since opening.
    query.KeyedSave = true;
    query.AddRecord();
    query.setValue("MONEY_TYPE_ID", "G000");
    query.SaveRecord();
    QVERIFY(query.first());
    query.EditRecord();
    query.setValue("MONEY_INTO_NUMBER", 10);
    query.SaveRecord();
    query.EditRecord();
    query.setValue("MONEY_INTO_NUMBER", 20);
    query.SaveRecord();
    query.AddRecord();
    query.setValue("MONEY_TYPE_ID", "G002");
    query.SaveRecord();
    // Three records: the added G000, the stored G001 edited twice, and the added G002.
    QCOMPARE(query.recordCount(), 3);
    // Discarding removes the row under the cursor, and then the next one under it.
    QVERIFY(query.last());
    query.CancelRecord();
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(model.rowCount(), 1);
    // What remains is G001 with its stored amount 1, not the 10 or 20 posted to the cache.
    QCOMPARE(query.value("MONEY_INTO_NUMBER").toDouble(), 1.0);
    QCOMPARE(m_db->scalar("SELECT MONEY_INTO_NUMBER FROM ZB_INTO_OUT_MONEY_SUM_TABLE").toDouble(), 1.0);
}

void TestTZBQuery::openingFailsWithItsMessage()
{
    TZBQuery query;
    attach(query, m_db->db(), *m_messages);
    query.setTableName("NO_SUCH_TABLE");
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.OpenData());
    QCOMPARE(m_messages->texts(), QStringList{"数据库操作过程发生错误"});
    QVERIFY(!query.Active());
    // The statement built from the table name is kept even though opening failed, so it can be
    // inspected.
    QCOMPARE(query.sql(), "SELECT  *  FROM  NO_SUCH_TABLE");
}

void TestTZBQuery::openingTheMasterClosesTheDetail()
{
    Journal master;
    TZBQuery detail;
    attach(detail, m_db->db(), *m_messages);
    detail.setTableName("ZB_MONEY_MONTH_TABLE");
    detail.OpenData();
    // The detail is linked to the master only once both are open. Reopening the master must close
    // the detail.
    master.query.QyDetail = &detail;
    master.query.CloseData();
    master.query.OpenData();
    QVERIFY(master.query.Active());
    QVERIFY(!detail.Active());
}

void TestTZBQuery::parametersArePlacedQuoted()
{
    insertEntry(*m_db, "1", "2'7", unaudited, 4);
    insertEntry(*m_db, "2", "2", unaudited, 4);
    DataSet set;
    attach(set, m_db->db(), *m_messages);
    // :ID inside the quoted literal is text and must not be replaced.
    set.setSql("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = :ID AND MONEY_INTO_NUMBER = :AMOUNT "
               "AND MONEY_TEXT_NOTE <> ':ID'");
    // The parameter name matches :ID regardless of case. The value 2'7 is placed quoted, so only
    // the row with that MONEY_ID matches, although both rows have amount 4.
    set.setParameter("id", "2'7");
    set.setParameter("AMOUNT", 4);
    set.open();
    QCOMPARE(set.recordCount(), 1);
    QCOMPARE(set.text("MONEY_RECORD_ID"), "1");
}

void TestTZBQuery::generateFieldAfterTheConditionChanged()
{
    insertEntry(*m_db, "1", "200703000004", unaudited, 0, 0, "G001001");
    insertEntry(*m_db, "2", "200703000009", unaudited, 0, 0, "G001002");
    Journal j;
    TInsertDataArray items = j.query.InsertData();
    // Numbering now counts only G001001 rows. The highest of them is 200703000004, so the next
    // number is 000005.
    items[0].ExtraCondition = "MONEY_TYPE_ID = 'G001001'";
    j.query.SetInsertData(items);
    j.query.AddRecord();
    QCOMPARE(j.query.text("MONEY_ID"), "200703000005");
    items[0].ExtraCondition = "MONEY_TYPE_ID = 'G001002'";
    j.query.SetInsertData(items);
    // Regenerates item 0 under the new condition. The highest G001002 number is 200703000009, so
    // the new number is 200703000010.
    QVERIFY(j.query.GenerateField(0));
    QCOMPARE(j.query.text("MONEY_ID"), "200703000010");
}

void TestTZBQuery::copiedFromAnotherDataSet()
{
    insertEntry(*m_db, "1", "200703000001", unaudited, 0, 0, "G001007");
    Journal source;
    TZBQuery query;
    JournalFixture::configure(query, false);
    TInsertDataArray items = query.InsertData();
    // A new record takes MONEY_TYPE_ID from the current row of the source data set, whose value is
    // G001007.
    items.append({"MONEY_TYPE_ID", "账款类别", {}, 0, "MONEY_TYPE_ID", &source.query, "b", {}});
    query.SetInsertData(items);
    query.OpenData();
    query.AddRecord();
    QCOMPARE(query.text("MONEY_TYPE_ID"), "G001007");
    // Regenerating leaves copied values alone.
    query.setValue("MONEY_TYPE_ID", "G001001");
    // A copied item is not regenerated: the call returns false and the typed value stays.
    QVERIFY(!query.RegenerateField("MONEY_TYPE_ID"));
    QCOMPARE(query.text("MONEY_TYPE_ID"), "G001001");
}

void TestTZBQuery::lookupThatCannotRunStopsTheSave()
{
    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    TCheckDataArray checks = j.query.CheckData();
    // The check's statement fails in the engine, which is reported as a general database error and
    // stops the save while editing goes on.
    checks[0].BaseSql = "SELECT MONEY_ID FROM NO_SUCH_TABLE WHERE ";
    j.query.SetCheckData(checks);
    j.query.EditRecord();
    j.query.setValue("MONEY_ID", "200703000002");
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
    QCOMPARE(m_messages->texts(), QStringList{"数据库操作过程发生错误"});
    QCOMPARE(j.query.state(), DataSet::State::Edit);
}

void TestTZBQuery::operationsInTheWrongStateChangeNothing()
{
    // Opened over an empty table: there is no current record.
    Journal empty(false);

    // There is nothing to edit in an empty data set, and nothing to add to a closed one.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, empty.query.EditRecord());
    QCOMPARE(empty.query.state(), DataSet::State::Browse);
    TZBQuery closed;
    JournalFixture::configure(closed);
    QVERIFY_THROWS_EXCEPTION(SilentAbort, closed.AddRecord());
    QVERIFY_THROWS_EXCEPTION(SilentAbort, closed.EditRecord());
    QVERIFY_THROWS_EXCEPTION(SilentAbort, closed.SaveRecord());
    QVERIFY_THROWS_EXCEPTION(SilentAbort, closed.DeleteRecord());
    // Cancel and SetRecordStatus on a closed data set return quietly instead of aborting.
    closed.CancelRecord();
    closed.SetRecordStatus(audited);
    QVERIFY(!closed.GenerateField(0));
    QVERIFY(!closed.Active());

    // Deleting from an empty data set stops quietly.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, empty.query.DeleteRecord(DeleteOption::Silent));
    QVERIFY(m_messages->texts().isEmpty());

    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    // Adding while a record is being edited leaves that record as it is.
    j.query.EditRecord();
    j.query.setValue("MONEY_TEXT_FIELD1", "edited");
    // AddRecord during an edit is refused. The edited record keeps its number and gets no creation
    // stamp.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.AddRecord());
    QCOMPARE(j.query.state(), DataSet::State::Edit);
    QCOMPARE(j.query.text("MONEY_ID"), "200703000001");
    QCOMPARE(j.query.text("CREATE_NAME"), "");
    QCOMPARE(j.query.recordCount(), 1);
    j.query.CancelRecord();
    // Regenerating outside adding or editing makes nothing.
    QVERIFY(!j.query.RegenerateField("MONEY_ID"));
    QCOMPARE(j.query.text("MONEY_ID"), "200703000001");
}

void TestTZBQuery::gridsDataSourceAndWindowFollowTheOperations()
{
    insertEntry(*m_db, "1", "200703000001", unaudited);
    RecordingHooks hooks;
    TZBQuery query;
    JournalFixture::configure(query);
    TFieldsDataArray fields = query.FieldsData();
    // Binds the MONEY_ID field to a named control, which a failed check on MONEY_ID focuses.
    fields[1].Control = "MoneyIdEdit"; // MONEY_ID
    query.SetFieldsData(fields);
    query.DBNGride = &hooks;
    query.ZBDS = &hooks;
    query.Window = &hooks;
    query.ActiveControl = "DateEdit";
    query.ColorOnFocus = 0xC0FFFF;
    query.OpenData();
    // Opening disables the controls, reads the grid layout, enables the controls again and then
    // reports the opened set.
    QCOMPARE(hooks.take(), (QStringList{"controls 0", "readLayout", "controls 1", "opened"}));

    query.AddRecord();
    // Adding focuses ActiveControl and puts the grid into editing.
    QCOMPARE(hooks.take(), (QStringList{"focus DateEdit", "gridEditing 1"}));
    query.CancelRecord();
    QCOMPARE(hooks.take(), (QStringList{"gridEditing 0", "activeColour 1", "footer"}));

    query.EditRecord();
    // Editing also colours the active control with ColorOnFocus.
    QCOMPARE(hooks.take(), (QStringList{"focus DateEdit", "gridEditing 1", "colour DateEdit c0ffff"}));
    query.setValue("MONEY_ID", "");
    query.setValue("MONEY_DATE", "");
    // Both required fields are empty. The first failing check is on MONEY_ID, whose bound control
    // gets the focus.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
    QCOMPARE(hooks.take(), QStringList{"focus MoneyIdEdit"});
    query.setValue("MONEY_ID", "200703000001");
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.SaveRecord());
    // MONEY_DATE has no bound control, so the field's editor in the grid gets the focus instead.
    QCOMPARE(hooks.take(), QStringList{"focusEditor MONEY_DATE"});
    query.setValue("MONEY_DATE", "2007-3-1");
    query.SaveRecord();
    QCOMPARE(hooks.take(), (QStringList{"gridEditing 0", "activeColour 1", "footer"}));

    query.SetRecordStatus(audited);
    // The audit switches the data source's colour off for its internal edit and back on
    // afterwards, with the grid going into and out of editing in between.
    QCOMPARE(hooks.take(),
             (QStringList{"activeColour 0", "gridEditing 1", "gridEditing 0", "activeColour 1", "footer"}));

    // Deleting the record being edited gives the grids back.
    query.SetRecordStatus(unaudited);
    hooks.take();
    query.EditRecord();
    hooks.take();
    query.DeleteRecord(DeleteOption::Silent);
    // Only the calls that switch grid editing matter here: the delete returns the grid from
    // editing exactly once.
    QCOMPARE(hooks.log.filter("gridEditing"), QStringList{"gridEditing 0"});
    hooks.take();

    query.CloseData();
    // Closing only marks the layout stale.
    QCOMPARE(hooks.take(), QStringList{"stale"});
}

void TestTZBQuery::auditOfAVanishedRowEndsTheInternalChange()
{
    insertEntry(*m_db, "1", "200703000001", audited);
    Journal j;
    // The row is deleted behind the data set's back before the audit.
    m_db->db().exec(QStringLiteral("DELETE FROM ZB_INTO_OUT_MONEY_TABLE"));
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SetRecordStatus(unaudited));
    QCOMPARE(m_messages->texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    QCOMPARE(j.query.state(), DataSet::State::Browse);
    // The failed audit still clears the InternalChange flag it set.
    QVERIFY(!j.query.InternalChange);
    // The record shown is still the audited one: the rules apply to it again.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.EditRecord());
}

void TestTZBQuery::failedAuditEndsTheInternalChange_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("audited by another user meanwhile")
        << "other"
        << "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据";
    QTest::newRow("engine error") << "engine"
                                  << "数据保存过程发生错误";
}

// A refused audit must not leave the record open for editing without rules, stamps and checks.
void TestTZBQuery::failedAuditEndsTheInternalChange()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    // Either another user audits the row first, or the audit's UPDATE fails in the engine.
    if (failure == "other")
        m_db->db().exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = '已审核'"));
    else
        m_db->db().setFaultInjector([](const QString &s) { return s.startsWith("UPDATE "); });
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SetRecordStatus(audited));
    m_db->db().setFaultInjector(nullptr);
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(j.query.state(), DataSet::State::Browse);
    QVERIFY(!j.query.InternalChange);
    // The shown status stays unaudited, because the audit did not go through.
    QCOMPARE(j.query.text("STATUS"), unaudited);
    // The next edit is the user's own again: stamped and checked.
    j.query.EditRecord();
    QCOMPARE(j.query.text("EDIT_NAME"), JournalFixture::user);
    // The invalid amount is refused, which shows that the field checks run again.
    j.query.setValue("MONEY_INTO_NUMBER", "x");
    QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
}

void TestTZBQuery::keyColumnNotShownTouchesNoOtherRow_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<bool>("updateStatements");
    QTest::addColumn<QString>("message"); // empty: the error passes on
    QTest::newRow("keyed save") << false << true << "数据保存过程发生错误";
    QTest::newRow("keyed delete") << true << true << "数据删除过程发生错误";
    QTest::newRow("save by the table's key") << false << false << "";
    QTest::newRow("delete by the table's key") << true << false << "数据删除过程发生错误";
}

// A data set whose statement leaves out a key column cannot name its row: conditions on the
// other key columns alone would change or delete the rows of other records as well.
void TestTZBQuery::keyColumnNotShownTouchesNoOtherRow()
{
    QFETCH(bool, deleting);
    QFETCH(bool, updateStatements);
    QFETCH(QString, message);
    const QString ledger = QStringLiteral("ZB_MONEY_MONTH_TABLE");
    // Two rows share the same MONEY_MONTH and differ only in MONEY_TYPE_ID.
    for (const char *type : {"G001", "G002"})
        m_db->db().exec(QStringLiteral("INSERT INTO ZB_MONEY_MONTH_TABLE (MONEY_MONTH, MONEY_TYPE_ID, STATUS, NOTE) "
                                       "VALUES ('2007年03月', ?, '未审核', 'old')"),
                        {QString::fromLatin1(type)});
    TZBQuery query;
    attach(query, m_db->db(), *m_messages);
    query.setTableName(ledger);
    // The statement leaves out MONEY_TYPE_ID, so the data set cannot tell the two rows apart by
    // key.
    query.setSql("SELECT MONEY_MONTH, STATUS, NOTE FROM ZB_MONEY_MONTH_TABLE");
    if (updateStatements)
        query.setUpdateSql(JournalFixture::updateSql(ledger, {"MONEY_MONTH", "MONEY_TYPE_ID"}));
    query.OpenData();
    bool refused = false;
    try {
        if (deleting) {
            query.DeleteRecord(DeleteOption::Silent);
        } else {
            query.EditRecord();
            query.setValue("NOTE", "new");
            query.SaveRecord();
        }
    } catch (const SilentAbort &) {
        refused = true;
    } catch (const DatabaseError &) {
        // Without update statements, a save passes the engine's error on with no message, which
        // counts as refused only for the row that expects no message.
        refused = message.isEmpty();
    }
    QVERIFY(refused);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(m_db->count(ledger), 2);
    // Both rows keep NOTE = 'old': no update or delete reached either of them.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM ZB_MONEY_MONTH_TABLE WHERE NOTE = 'old'").toInt(), 2);
    QCOMPARE(query.recordCount(), 2);
}

void TestTZBQuery::keyValueOfTheWrongKind_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("message");
    QTest::newRow("save") << false << "数据保存过程发生错误";
    QTest::newRow("delete") << true << "数据删除过程发生错误";
}

void TestTZBQuery::keyValueOfTheWrongKind()
{
    QFETCH(bool, deleting);
    QFETCH(QString, message);
    // The server's date column cannot hold the bad text this test needs, so the test is skipped
    // there.
    SKIP_ON_SERVER("a server's date column holds dates only");
    insertEntry(*m_db, "1", "200703000001", unaudited);
    // The key column MONEY_DATE now holds text that is not a date.
    m_db->db().exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET MONEY_DATE = 'not a date'"));
    Journal j;
    // With an empty field list the stored text is not checked when editing starts, so the failure
    // can only come from naming the row by its key.
    j.query.SetFieldsData({});
    j.query.setUpdateSql(JournalFixture::updateSql(journal, {"MONEY_RECORD_ID", "MONEY_DATE"}));
    if (deleting) {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.DeleteRecord(DeleteOption::Silent));
    } else {
        j.query.EditRecord();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
    }
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_db->count(journal), 1);
    QCOMPARE(j.query.recordCount(), 1);
}

void TestTZBQuery::datesAndNumbersOfEveryColumn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("internal");   // a change the program makes: no checks before saving
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("stored");
    // NaN and infinity are doubles that no number column should store.
    const QVariant nan = qQNaN();
    QTest::newRow("date outside the list") << "MONEY_DATE_FIELD1" << QVariant("2007-3-5") << false << ""
                                           << "2007-03-05";
    QTest::newRow("impossible date outside the list")
        << "MONEY_DATE_FIELD1" << QVariant("2007-02-30") << false << "MONEY_DATE_FIELD1是错误的数据"
        << "";
    QTest::newRow("statement text in a date")
        << "MONEY_DATE_FIELD2" << QVariant("' OR 1=1 --") << false << "MONEY_DATE_FIELD2是错误的数据"
        << "";
    QTest::newRow("not a number outside the list")
        << "MONEY_NUMBER_FIELD1" << nan << false << "MONEY_NUMBER_FIELD1是错误的数据"
        << "";
    QTest::newRow("infinite outside the list")
        << "MONEY_NUMBER_FIELD2" << QVariant(qInf()) << false << "MONEY_NUMBER_FIELD2是错误的数据"
        << "";
    QTest::newRow("not a number in the list") << "MONEY_INTO_NUMBER" << nan << false << "资金收入是错误的数据"
                                              << "";
    // InternalChange skips the field checks, yet the impossible date must still be refused.
    QTest::newRow("program-made, impossible date")
        << "MONEY_DATE_FIELD1" << QVariant("2007-02-30") << true << "MONEY_DATE_FIELD1是错误的数据"
        << "";
    QTest::newRow("program-made, not a number")
        << "MONEY_NUMBER_FIELD3" << QVariant("12abc") << true << "MONEY_NUMBER_FIELD3是错误的数据"
        << "";
}

// A date column stores a date or nothing and a number column a finite number or nothing, whether
// or not the field list names the column, and whether or not the checks before saving run.
void TestTZBQuery::datesAndNumbersOfEveryColumn()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(bool, internal);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    // Every row is run twice, once editing the seeded entry and once adding a new one, on a
    // freshly reset table each time.
    for (const bool adding : {false, true}) {
        m_db->db().exec(QStringLiteral("DELETE FROM ZB_INTO_OUT_MONEY_TABLE"));
        insertEntry(*m_db, "1", "200703000001", unaudited);
        m_messages->clear();
        Journal j;
        j.query.InternalChange = internal;
        if (adding)
            j.query.AddRecord();
        else
            j.query.EditRecord();
        j.query.setValue(field, value);
        // One text combining the row count and the count of NULLs in the field, so a single
        // compare shows that no row was added and no value was written.
        const QString read = "SELECT COUNT(*) || '/' || SUM(CASE WHEN " + field +
                             " IS NULL THEN 1 ELSE 0 END) FROM ZB_INTO_OUT_MONEY_TABLE";
        const QString before = m_db->scalar(read).toString();
        if (message.isEmpty()) {
            j.query.SaveRecord();
            // Only non-NULL values are read, so the seeded row or the new one, whichever received
            // the value, is the one compared.
            QCOMPARE(m_db->scalar("SELECT " + field + " FROM ZB_INTO_OUT_MONEY_TABLE WHERE " + field + " IS NOT NULL")
                         .toString(),
                     stored);
            QCOMPARE(j.query.text(field), stored);
        } else {
            QVERIFY_THROWS_EXCEPTION(SilentAbort, j.query.SaveRecord());
            QCOMPARE(m_messages->texts(), QStringList{message});
            QCOMPARE(j.query.state(), adding ? DataSet::State::Insert : DataSet::State::Edit);
            QCOMPARE(m_db->scalar(read).toString(), before);
        }
    }
}

// The record shows what the table stores: a half character is stored as U+FFFD, and the next
// edit of the field is no conflict with another user.
void TestTZBQuery::savedValueIsHeldAsStored()
{
    insertEntry(*m_db, "1", "200703000001", unaudited);
    Journal j;
    j.query.EditRecord();
    // 0xD800 is a lone high surrogate with no low half, so it is not a valid character on its own.
    j.query.setValue("MONEY_TEXT_FIELD1", QString(QChar(0xD800)) + "x");
    j.query.SaveRecord();
    // The data set shows the replacement character that was stored, not the lone surrogate that
    // was typed.
    QCOMPARE(j.query.text("MONEY_TEXT_FIELD1"), QString(QChar(QChar::ReplacementCharacter)) + "x");
    j.query.EditRecord();
    j.query.setValue("MONEY_TEXT_FIELD1", "y");
    // Because the record holds the stored text, the next save finds the row unchanged and reports
    // no conflict.
    j.query.SaveRecord();
    QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(m_db->scalar("SELECT MONEY_TEXT_FIELD1 FROM ZB_INTO_OUT_MONEY_TABLE").toString(), "y");
}

QTEST_GUILESS_MAIN(TestTZBQuery)
#include "tst_tzbquery.moc"
