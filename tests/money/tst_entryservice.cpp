// The entry service on the journal data set: numbering in its four modes, the guards before
// saving, and the audit that posts into the ledger, checked against the ledger's invariants.
// Run on SQLite and, with a server given, on PostgreSQL.
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/system/appstate.h"
#include "money/entryservice.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/ledgerinvariants.h"
#include "support/recordingmessages.h"
#include "support/scriptedpickers.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The MONEY_MONTH text of the ledger rows the fixture entries post into; Books::ledger looks rows
// up by it.
const QString march = QStringLiteral("2007年03月");

// Values go in as bound parameters in the listed column order.
void addCategory(Database &db, const QString &code, const QString &parent, const QString &name)
{
    db.exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) "
                           "VALUES(?,?,?)"),
            {code, parent, name});
}

// Adds one journal field definition: the slot as FIELD_ORDER, the given caption and type, find
// type T and display width 10.
void addDefinition(Database &db, int slot, const QString &field, const QString &name, const QString &type)
{
    db.exec(QStringLiteral("INSERT INTO SYS_MONEY_FIELD_TABLE(FIELD_NAME,FIELD_DISPLAY_NAME,FIELD_TYPE,FIELD_WIDTH,"
                           "FIELD_DISPLAY_WIDTH,FIELD_FIND_TYPE,FIELD_ORDER_TYPE,FIELD_ORDER) "
                           "VALUES(?,?,?,0,10,'T','',?)"),
            {field, name, type, slot});
}

// One workstation's journal on a connection: the data set as the journal window sets it up, with
// the service over it. Categories: 001 收入 with child 001001 拨款, 002 支出, and 009001 whose
// parent is missing.
struct Desk
{
    // today becomes the working date, and with it the year and month that start a drawn number.
    Desk(Database &connection, EntryService::Numbering numbering, const QString &today = QStringLiteral("2007-03-15"))
    {
        // The user becomes the entry's CREATE_NAME and, on audit, its VERIFY_NAME, which the tests
        // select by.
        state.CurrentUserName = QStringLiteral("张三");
        state.TodayText = today;
        // The journal is set up for drawn or typed numbers by the same flag the service gets.
        JournalFixture::configure(journal, numbering.automatic);
        // The data set reports to the same current sink that run() shows refusals on.
        attach(journal, connection, MessageSink::current());
        journal.setUpdateSql(EntryService::journalUpdateSql());
        // The service works on this connection, state, journal and pickers; tests then drive it
        // and read the journal.
        service = std::make_unique<EntryService>(connection, state, journal, pickers, numbering);
        // Numbering is registered before the journal opens.
        service->registerNumbering();
        journal.OpenData();
    }

    // Steps from row 0 until moveTo fails. On a match the journal stays on that row, the current
    // record that edit and setStatus act on.
    bool locate(const QString &recordId)
    {
        for (int row = 0; journal.moveTo(row); ++row) {
            if (journal.text(QStringLiteral("MONEY_RECORD_ID")) == recordId)
                return true;
        }
        return false;
    }

    // Runs a command as a window does: a refusal is shown, the data set's own refusals end it.
    void run(const std::function<Outcome()> &command)
    {
        try {
            RequireDone(MessageSink::current(), command());
        } catch (const SilentAbort &) {
        }
    }

    // Members are destroyed in reverse order, so the service goes before the journal and pickers
    // it was given.
    AppState state;
    ScriptedPickers pickers;
    TZBQuery journal;
    std::unique_ptr<EntryService> service;
};

class Books
{
public:
    // 001 with child 001001, and 002, form the usable tree; 009001's parent 009 is never added, so
    // it has no top-level ancestor.
    Books()
    {
        addCategory(db(), QStringLiteral("001"), QStringLiteral("G001"), QStringLiteral("收入"));
        addCategory(db(), QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("拨款"));
        addCategory(db(), QStringLiteral("002"), QStringLiteral("G001"), QStringLiteral("支出"));
        addCategory(db(), QStringLiteral("009001"), QStringLiteral("009"), QStringLiteral("无主"));
    }

    Database &db() { return t.db(); }

    // Entries start unaudited; into and out are the income and expense amounts.
    void addEntry(const QString &recordId, const QString &moneyId, const QString &type, double into = 0, double out = 0)
    {
        JournalFixture::insertEntry(t, recordId, moneyId, QStringLiteral("未审核"), into, out, type);
    }

    // Reads one column of one entry as text, with the column and the id spliced into the SQL.
    QString stored(const QString &column, const QString &recordId)
    {
        return t
            .scalar(QStringLiteral("SELECT %1 FROM ZB_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '%2'")
                        .arg(column, recordId))
            .toString();
    }

    // PRIOR, INTO, OUT, TODAY of a ledger row as numbers in cents; empty without the row.
    QList<qint64> ledger(const QString &category, const QString &month)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY FROM "
                                               "ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = ? AND MONEY_MONTH = ?"),
                                {category, month});
        if (!q.next())
            return {};
        QList<qint64> cents;
        // Rounding after scaling turns 20.25 into 2025 even when the double lies just below it.
        for (int i = 0; i < 4; ++i)
            cents << qRound64(q.value(i).toDouble() * 100);
        return cents;
    }

    // Every ledger row and every entry's status stamps, to compare states exactly.
    QStringList snapshot()
    {
        QStringList rows;
        QSqlQuery q =
            db().exec(QStringLiteral("SELECT * FROM ZB_MONEY_MONTH_TABLE ORDER BY MONEY_TYPE_ID,MONEY_MONTH"));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            // Each ledger row becomes its column values joined with |, and each entry becomes
            // id=status/verifier, so equal lists mean nothing was posted or stamped.
            rows << values.join('|');
        }
        q = db().exec(
            QStringLiteral("SELECT MONEY_RECORD_ID,STATUS,VERIFY_NAME FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY 1"));
        while (q.next())
            rows << q.value(0).toString() + "=" + q.value(1).toString() + "/" + q.value(2).toString();
        return rows;
    }

    TestDatabase t;
    RecordingMessages messages;
};

} // namespace

class TestEntryService : public QObject
{
    Q_OBJECT
private slots:
    void numbering_data();
    void numbering();
    void categoryChangeRenumbersAndRechecks();
    void saveGuardsInOrder_data();
    void saveGuardsInOrder();
    void recordNumberSavedWithoutBlanks();
    void amountsTakeTwoDecimals_data();
    void amountsTakeTwoDecimals();
    void auditRoundTrip();
    void auditRefusalsChangeNothing();
    void twoWorkstationsAuditOnce();
    void auditPostsOnlyWhatWasShown();
    void auditTakesStatusAsShown();
    void categoryDeletedMeanwhileRefused();
};

void TestEntryService::numbering_data()
{
    // mode and automatic make up the Numbering passed to Desk.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QStringList>("existing"); // "MONEY_ID category" each
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("typed");       // the record number typed; empty: drawn
    QTest::addColumn<bool>("clashAfterDraw"); // another entry takes the drawn numbers before saving
    QTest::addColumn<QString>("number");      // stored; empty: not saved
    QTest::addColumn<QString>("message");

    const QString d = QStringLiteral("2007-03-15");
    // A drawn number is the working date's year and month followed by a six-digit serial.
    QTest::newRow("mode 1 first of the month") << 1 << true << d << QStringList{} << "001001"
                                               << "" << false << "200703000001"
                                               << "";
    // Mode 1 counts the month's entries over categories: one entry in 002 makes 001001's serial
    // 000002.
    QTest::newRow("mode 1 counts over categories") << 1 << true << d << QStringList{"200703000001 002"} << "001001"
                                                   << "" << false << "200703000002"
                                                   << "";
    // A new month restarts the serial at 000001.
    QTest::newRow("mode 1 a new month starts again")
        << 1 << true << "2007-04-02" << QStringList{"200703000005 001"} << "001"
        << "" << false << "200704000001"
        << "";
    // Mode 0 counts within the top-level category. 001001 belongs to 001, whose highest serial is
    // 000001, so it gets 000002; 002's 000003 does not count.
    QTest::newRow("mode 0 counts per top-level category")
        << 0 << true << d << QStringList{"200703000003 002", "200703000001 001"} << "001001"
        << "" << false << "200703000002"
        << "";
    // Mode 2 counts per category: 001 has 000001 but 001001 has none, so it gets 000001.
    QTest::newRow("mode 2 counts per category") << 2 << true << d << QStringList{"200703000001 001"} << "001001"
                                                << "" << false << "200703000001"
                                                << "";
    // Typed A1 is unique within top-level 001, although 002 holds one.
    QTest::newRow("mode 0 same number in another top-level category")
        << 0 << false << d << QStringList{"A1 002"} << "001001"
        << "A1" << false << "A1"
        << "";
    // 001001 and 001 share top-level 001, so A1 clashes.
    QTest::newRow("mode 0 typed clash in the same top-level category")
        << 0 << false << d << QStringList{"A1 001"} << "001001"
        << "A1" << false << ""
        << "纪录编号重复";
    // Mode 1 checks typed numbers over categories.
    QTest::newRow("mode 1 typed clash refused") << 1 << false << d << QStringList{"A1 002"} << "001"
                                                << "A1" << false << ""
                                                << "纪录编号重复";
    QTest::newRow("mode 2 same number in another category") << 2 << false << d << QStringList{"A1 001"} << "001001"
                                                            << "A1" << false << "A1"
                                                            << "";
    // Mode 3 does no duplicate check.
    QTest::newRow("mode 3 accepts duplicates") << 3 << false << d << QStringList{"A1 001"} << "001"
                                               << "A1" << false << "A1"
                                               << "";
    // Another entry takes both drawn numbers before saving; save draws again without a message and
    // stores serial 000002.
    QTest::newRow("automatic clashes renumbered silently") << 1 << true << d << QStringList{} << "001"
                                                           << "" << true << "200703000002"
                                                           << "";
    // Automatic mode, but a typed number is treated as typed and refused on a clash.
    QTest::newRow("typed over a drawn number is the user's") << 1 << true << d << QStringList{"A1 002"} << "001"
                                                             << "A1" << false << ""
                                                             << "纪录编号重复";
    // 009001 has no top-level ancestor, so mode 0 finds no scope and nothing is saved.
    QTest::newRow("mode 0 category without a top-level ancestor") << 0 << true << d << QStringList{} << "009001"
                                                                  << "" << false << ""
                                                                  << "错误的账款类别";
}

void TestEntryService::numbering()
{
    QFETCH(int, mode);
    QFETCH(bool, automatic);
    QFETCH(QString, today);
    QFETCH(QStringList, existing);
    QFETCH(QString, category);
    QFETCH(QString, typed);
    QFETCH(bool, clashAfterDraw);
    QFETCH(QString, number);
    QFETCH(QString, message);

    Books books;
    // Existing entries get record ids R1, R2, and so on, in the listed order.
    int serial = 0;
    for (const QString &entry : existing) {
        const QStringList parts = entry.split(' ');
        books.addEntry(QStringLiteral("R%1").arg(++serial), parts.at(0), parts.at(1));
    }
    Desk desk(books.db(), {automatic, mode}, today);
    // Only the code is set; the name is left empty.
    desk.service->setSelectedCategory({category, {}});

    desk.run([&] { return desk.service->add(); });
    // add may refuse without opening a record; save is then skipped and only the refusal message
    // remains.
    if (desk.journal.isEditing()) {
        if (!typed.isEmpty())
            desk.journal.setValue(QStringLiteral("MONEY_ID"), typed);
        // Another workstation saves an entry with both drawn numbers in the same second.
        if (clashAfterDraw)
            books.addEntry(desk.journal.text(QStringLiteral("MONEY_RECORD_ID")),
                           desk.journal.text(QStringLiteral("MONEY_ID")), category);
        desk.run([&] { return desk.service->save(); });
    }

    QCOMPARE(books.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // Only the entry this desk saved is expected to carry the desk user as creator.
    const int saved = books.t.count(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"), QStringLiteral("CREATE_NAME = '张三'"));
    QCOMPARE(saved, number.isEmpty() ? 0 : 1);
    if (!number.isEmpty()) {
        QCOMPARE(books.t
                     .scalar(QStringLiteral("SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE CREATE_NAME = "
                                            "'张三'"))
                     .toString(),
                 number);
        QCOMPARE(books.t
                     .scalar(QStringLiteral("SELECT MONEY_TYPE_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE "
                                            "CREATE_NAME = '张三'"))
                     .toString(),
                 category);
    }
}

void TestEntryService::categoryChangeRenumbersAndRechecks()
{
    Books books;
    books.addEntry(QStringLiteral("R1"), QStringLiteral("200703000001"), QStringLiteral("002"));

    // Given automatic numbering per top-level category, a new entry in 001 draws 001's first number.
    {
        // Mode 0 with drawn numbers, while R1 holds serial 000001 in 002.
        Desk desk(books.db(), {true, 0});
        desk.service->setSelectedCategory({QStringLiteral("001"), QStringLiteral("收入")});
        desk.run([&] { return desk.service->add(); });
        QCOMPARE(desk.journal.text(QStringLiteral("MONEY_ID")), QStringLiteral("200703000001"));
        // When its category becomes 002, the number is drawn again in 002's scope.
        desk.pickers.moneyTypes = {PickedNode{QStringLiteral("002"), QStringLiteral("支出")}};
        desk.run([&] { return desk.service->chooseCategory(); });
        // 002 already has 000001, so the redrawn number ends in 000002.
        QCOMPARE(desk.journal.text(QStringLiteral("MONEY_ID")), QStringLiteral("200703000002"));
        QCOMPARE(desk.journal.text(QStringLiteral("MONEY_TYPE_ID")), QStringLiteral("002"));
        // The service's selected category and its path follow the pick.
        QCOMPARE(desk.service->selectedCategory().code, QStringLiteral("002"));
        QCOMPARE(desk.service->categoryPath(), QStringLiteral("支出"));
        desk.run([&] { return desk.service->save(); });
        QCOMPARE(books.messages.texts(), QStringList{});
    }

    // Given typed numbers per category, entry R2 "A1" in 001 and R3 "A1" in 001001.
    books.addEntry(QStringLiteral("R2"), QStringLiteral("A1"), QStringLiteral("001"));
    books.addEntry(QStringLiteral("R3"), QStringLiteral("A1"), QStringLiteral("001001"));
    // Typed numbers checked per category, mode 2.
    Desk desk(books.db(), {false, 2});
    QVERIFY(desk.locate(QStringLiteral("R2")));
    desk.run([&] { return desk.service->edit(); });
    // When R2 moves into 001001 with its number unchanged, the clash there is found.
    desk.pickers.moneyTypes = {PickedNode{QStringLiteral("001001"), QStringLiteral("拨款")}};
    desk.run([&] { return desk.service->chooseCategory(); });
    // A typed number is not redrawn on a category change.
    QCOMPARE(desk.journal.text(QStringLiteral("MONEY_ID")), QStringLiteral("A1"));
    desk.run([&] { return desk.service->save(); });
    // R3 already holds A1 in 001001.
    QCOMPARE(books.messages.texts(), QStringList{QStringLiteral("纪录编号重复")});
    // Nothing was written: R2 is still in 001.
    QCOMPARE(books.stored(QStringLiteral("MONEY_TYPE_ID"), QStringLiteral("R2")), QStringLiteral("001"));
    // Moving back into its own category saves without finding itself.
    books.messages.clear();
    desk.pickers.moneyTypes = {PickedNode{QStringLiteral("001"), QStringLiteral("收入")}};
    desk.run([&] { return desk.service->chooseCategory(); });
    desk.journal.setValue(QStringLiteral("MONEY_TEXT_FIELD1"), QStringLiteral("改过"));
    desk.run([&] { return desk.service->save(); });
    QCOMPARE(books.messages.texts(), QStringList{});
    // The edit was stored with A1 kept in 001.
    QCOMPARE(books.stored(QStringLiteral("MONEY_TEXT_FIELD1"), QStringLiteral("R2")), QStringLiteral("改过"));
}

void TestEntryService::saveGuardsInOrder_data()
{
    QTest::addColumn<QStringList>("changes"); // "FIELD=value" each, applied to a new entry
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // With the number, the date and the category all wrong, the number's message comes first and
    // MONEY_ID gets the focus.
    QTest::newRow("record number first") << QStringList{"MONEY_ID=", "MONEY_DATE=", "MONEY_TYPE_ID=G001"}
                                         << "必须输入凭证号"
                                         << "MONEY_ID";
    // With the number set, the date comes next, although the record id and the category are also
    // empty.
    QTest::newRow("then the entry date") << QStringList{"MONEY_DATE=", "MONEY_RECORD_ID=", "MONEY_TYPE_ID="}
                                         << "必须输入账款日期"
                                         << "MONEY_DATE";
    // An empty MONEY_RECORD_ID is refused with no field to focus.
    QTest::newRow("then the internal number")
        << QStringList{"MONEY_RECORD_ID=", "MONEY_TYPE_ID=G001"} << "必须输入记录编号"
        << "";
    // G001 counts as no category, and the amount 1.005, which would fail its own check, is not
    // reached.
    QTest::newRow("then the category") << QStringList{"MONEY_TYPE_ID=G001", "MONEY_INTO_NUMBER=1.005"}
                                       << "必须选择账款类别"
                                       << "";
    QTest::newRow("no category") << QStringList{"MONEY_TYPE_ID="} << "必须选择账款类别"
                                 << "";
    // 009001 passes the category check but has no numbering scope in mode 0; the amount is still
    // not reached.
    QTest::newRow("then the numbering scope")
        << QStringList{"MONEY_TYPE_ID=009001", "MONEY_INTO_NUMBER=1.005"} << "错误的账款类别"
        << "";
    // Amounts are checked last. The expense amount's message uses its caption from the slot-5
    // definition, and that field gets the focus.
    QTest::newRow("then the amounts") << QStringList{"MONEY_OUT_NUMBER=2.125"} << "支出金额是错误的数据"
                                      << "MONEY_OUT_NUMBER";
    // 12.50 has two decimals, so the entry is saved.
    QTest::newRow("a sound entry is saved") << QStringList{"MONEY_INTO_NUMBER=12.50"} << ""
                                            << "";
}

void TestEntryService::saveGuardsInOrder()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Books books;
    addDefinition(books.db(), 1, QStringLiteral("MONEY_ID"), QStringLiteral("凭证号"), QStringLiteral("String"));
    addDefinition(books.db(), 5, QStringLiteral("MONEY_OUT_NUMBER"), QStringLiteral("支出金额"),
                  QStringLiteral("Float"));
    // Typed numbers in mode 0, so add draws none; A1 is typed before the changes, which may blank
    // it again.
    Desk desk(books.db(), {false, 0});
    desk.service->setSelectedCategory({QStringLiteral("001"), QStringLiteral("收入")});
    desk.run([&] { return desk.service->add(); });
    desk.journal.setValue(QStringLiteral("MONEY_ID"), QStringLiteral("A1"));
    for (const QString &change : changes) {
        // Splits at the first '=', so an empty value after it clears the field.
        const qsizetype eq = change.indexOf('=');
        desk.journal.setValue(change.left(eq), change.mid(eq + 1));
    }

    // Called directly, so the outcome is inspected rather than shown.
    const Outcome outcome = desk.service->save();
    QCOMPARE(outcome.message(), message);
    // focusField names the field the cursor should go to, and is empty when the guard has no
    // field.
    QCOMPARE(desk.service->focusField(), focus);
    QCOMPARE(books.t.count(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE")), message.isEmpty() ? 1 : 0);
    // A refusal leaves the record in editing so it can be corrected.
    QCOMPARE(desk.journal.isEditing(), !message.isEmpty());
}

// Blanks around a typed record number would make a second entry that reads as the first one's
// number: they are dropped before the number is checked and saved.
void TestEntryService::recordNumberSavedWithoutBlanks()
{
    Books books;
    books.addEntry(QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("001"));
    Desk desk(books.db(), {false, 1});
    desk.service->setSelectedCategory({QStringLiteral("001"), QStringLiteral("收入")});
    desk.run([&] { return desk.service->add(); });
    // Trimmed, this is A1, which R1 already holds, and mode 1 checks over categories.
    desk.journal.setValue(QStringLiteral("MONEY_ID"), QStringLiteral(" A1 "));
    desk.run([&] { return desk.service->save(); });
    QCOMPARE(books.messages.texts(), QStringList{QStringLiteral("纪录编号重复")});
    QCOMPARE(books.t.count(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE")), 1);

    // Still editing after the refusal, the same record is saved again: the tab and the space are
    // dropped and A2 is stored.
    desk.journal.setValue(QStringLiteral("MONEY_ID"), QStringLiteral("\tA2 "));
    desk.run([&] { return desk.service->save(); });
    QVERIFY(!desk.journal.isEditing());
    QCOMPARE(books.t.count(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"), QStringLiteral("MONEY_ID = 'A2'")), 1);
}

void TestEntryService::amountsTakeTwoDecimals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("accepted");
    // Up to two decimals are accepted: a bare point passes, 120.500 passes because its third digit
    // is zero, 120.051 fails, and a minus sign is allowed.
    QTest::newRow("whole") << "120" << true;
    QTest::newRow("cents") << "120.05" << true;
    QTest::newRow("point only") << "120." << true;
    QTest::newRow("third decimal") << "120.051" << false;
    QTest::newRow("trailing zeros") << "120.500" << true;
    QTest::newRow("negative cents") << "-0.25" << true;
}

void TestEntryService::amountsTakeTwoDecimals()
{
    QFETCH(QString, amount);
    QFETCH(bool, accepted);
    QCOMPARE(EntryService::withinCents(amount), accepted);
}

void TestEntryService::auditRoundTrip()
{
    Books books;
    // R1 in 001001 with into 120.50 and out 20.25; R2 in 001 with into 0.10 and out 0.20.
    books.addEntry(QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("001001"), 120.5, 20.25);
    books.addEntry(QStringLiteral("R2"), QStringLiteral("A2"), QStringLiteral("001"), 0.1, 0.2);
    Desk desk(books.db(), {false, 1});
    // The dialog accepts EntryService's proposed status, so each call flips the entry.
    const auto dialog = [](const QString &current) { return std::optional(EntryService::proposedStatus(current)); };

    // Audit R1, then R2: the ledger of 001 counts both to the cent, the entries are stamped.
    for (const QString &id : {QStringLiteral("R1"), QStringLiteral("R2")}) {
        QVERIFY(desk.locate(id));
        desk.run([&] { return desk.service->audit(dialog); });
        QCOMPARE(books.stored(QStringLiteral("STATUS"), id), QStringLiteral("已审核"));
        QCOMPARE(books.stored(QStringLiteral("VERIFY_NAME"), id), QStringLiteral("张三"));
        QCOMPARE(desk.journal.text(QStringLiteral("STATUS")), QStringLiteral("已审核"));
        QCOMPARE(ledgerViolations(books.db()), QStringList{});
    }
    // 001001 posts into its top-level 001: into 12050 + 10 = 12060 cents, out 2025 + 20 = 2045,
    // and today 0 + 12060 − 2045 = 10015.
    QCOMPARE(books.ledger(QStringLiteral("001"), march), (QList<qint64>{0, 12060, 2045, 10015}));

    // Confirming the status the entry has changes nothing.
    const QStringList audited = books.snapshot();
    // This dialog returns the current status unchanged.
    desk.run([&] { return desk.service->audit([](const QString &current) { return std::optional(current); }); });
    QCOMPARE(books.snapshot(), audited);

    // Withdraw R1: the ledger holds R2 alone, to the cent; R1 can be edited again.
    QVERIFY(desk.locate(QStringLiteral("R1")));
    desk.run([&] { return desk.service->audit(dialog); });
    QCOMPARE(books.stored(QStringLiteral("STATUS"), QStringLiteral("R1")), QStringLiteral("未审核"));
    // Without R1: into 10, out 20, and today 10 − 20 = −10 cents.
    QCOMPARE(books.ledger(QStringLiteral("001"), march), (QList<qint64>{0, 10, 20, -10}));
    QCOMPARE(ledgerViolations(books.db()), QStringList{});
    // Editing is allowed again once R1 is unaudited.
    desk.run([&] { return desk.service->edit(); });
    QVERIFY(desk.journal.isEditing());
    QCOMPARE(books.messages.texts(), QStringList{});
}

void TestEntryService::auditRefusalsChangeNothing()
{
    Books books;
    books.addEntry(QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("001001"), 120.5, 20.25);
    books.addEntry(QStringLiteral("R2"), QStringLiteral("A2"), QStringLiteral("009001"), 5, 0);
    Desk desk(books.db(), {false, 1});
    const QStringList before = books.snapshot();

    // While the entry is being edited.
    QVERIFY(desk.locate(QStringLiteral("R1")));
    desk.run([&] { return desk.service->edit(); });
    // setStatus is called directly with the audited status, without a dialog.
    QCOMPARE(desk.service->setStatus(EntryService::audited()).message(),
             QStringLiteral("正在增加或修改记录，请先保存或取消，然后再审核"));
    // Cancelling ends editing, so the next cases start from browsing.
    desk.journal.CancelRecord();
    QCOMPARE(books.snapshot(), before);

    // A category without a top-level ancestor.
    QVERIFY(desk.locate(QStringLiteral("R2")));
    QCOMPARE(desk.service->setStatus(EntryService::audited()).message(), QStringLiteral("错误的账款类别"));
    QCOMPARE(books.snapshot(), before);

    // A posting the ledger refuses: the entry's month is closed by an audited ledger row.
    books.db().exec(QStringLiteral("INSERT INTO ZB_MONEY_MONTH_TABLE(STATUS,MONEY_MONTH,MONEY_TYPE_ID,"
                                   "MONEY_START_DATE,MONEY_END_DATE,PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY) "
                                   "VALUES('已审核',?,'001','2007-03-01','2007-03-31',0,0,0,0)"),
                    {march});
    const QStringList closed = books.snapshot();
    QVERIFY(desk.locate(QStringLiteral("R1")));
    // Refused as a false outcome; the snapshot matches the one taken just after that row was
    // added.
    QVERIFY(!desk.service->setStatus(EntryService::audited()));
    QCOMPARE(books.snapshot(), closed);
    books.db().exec(QStringLiteral("DELETE FROM ZB_MONEY_MONTH_TABLE"));

    // The status update fails after the posting: the posting is undone with it.
    books.db().setFaultInjector([](const QString &statement) {
        return statement.startsWith(QLatin1String("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS"));
    });
    // The DatabaseError reaches the caller, and the snapshot below shows the posting rolled back
    // with it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, (void)desk.service->setStatus(EntryService::audited()));
    // Cleared, so later statements run normally.
    books.db().setFaultInjector({});
    QCOMPARE(books.snapshot(), before);
    QCOMPARE(ledgerViolations(books.db()), QStringList{});

    // The entry was audited elsewhere since it was read here: refused, nothing posted.
    books.db().exec(
        QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = '已审核' WHERE MONEY_RECORD_ID = 'R1'"));
    QVERIFY(!desk.service->setStatus(EntryService::audited()));
    // No ledger row for 001 exists at all.
    QCOMPARE(books.ledger(QStringLiteral("001"), march), QList<qint64>{});
}

void TestEntryService::twoWorkstationsAuditOnce()
{
    Books books;
    books.addEntry(QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("001001"), 120.5, 20.25);
    // Two further connections, one per desk, each with its own journal.
    auto first = books.t.connect(QStringLiteral("first"));
    auto second = books.t.connect(QStringLiteral("second"));
    Desk a(*first, {false, 1});
    Desk b(*second, {false, 1});
    QVERIFY(a.locate(QStringLiteral("R1")));
    QVERIFY(b.locate(QStringLiteral("R1")));

    // Both show R1 unaudited; both audit it.
    QVERIFY(a.service->setStatus(EntryService::audited()));
    // b still shows R1 unaudited, so its audit is refused.
    const Outcome late = b.service->setStatus(EntryService::audited());

    QVERIFY(!late);
    // Posted once: into 12050, out 2025, today 10025 cents.
    QCOMPARE(books.ledger(QStringLiteral("001"), march), (QList<qint64>{0, 12050, 2025, 10025}));
    QCOMPARE(ledgerViolations(books.db()), QStringList{});
}

// Another workstation changed the amounts, the date or the category of the entry shown here: the
// audit is refused until the entry is read again, so that the ledger gets what the auditor saw.
void TestEntryService::auditPostsOnlyWhatWasShown()
{
    Books books;
    books.addEntry(QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("001001"), 120.5, 20.25);
    // A second connection changes R1 behind the desk.
    auto other = books.t.connect(QStringLiteral("other"));
    Desk desk(books.db(), {false, 1});
    QVERIFY(desk.locate(QStringLiteral("R1")));
    const QStringList before = books.snapshot();
    // Each change alone makes the shown row stale; refreshCurrent after each one lets the next
    // change be the only difference.
    for (const char *change : {"MONEY_INTO_NUMBER = 1000000", "MONEY_OUT_NUMBER = 20.26", "MONEY_DATE = '2007-04-01'",
                               "MONEY_TYPE_ID = '002'"}) {
        other->exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET %1 WHERE MONEY_RECORD_ID = 'R1'")
                        .arg(QLatin1String(change)));
        const Outcome outcome = desk.service->setStatus(EntryService::audited());
        // The message of QVERIFY2 names the change that was not refused.
        QVERIFY2(!outcome, change);
        QCOMPARE(outcome.message(), QStringLiteral("该纪录已被修改、删除或审核,请重新读取数据后再审核"));
        QCOMPARE(books.snapshot(), before);
        desk.journal.refreshCurrent();
    }
    // Read again, it is audited as it now stands.
    QVERIFY(desk.service->setStatus(EntryService::audited()));
    QCOMPARE(books.ledger(QStringLiteral("002"), QStringLiteral("2007年04月")),
             (QList<qint64>{0, 100000000, 2026, 99997974}));
    QCOMPARE(ledgerViolations(books.db()), QStringList{});
}

// Entries written by hand or by older versions may hold no status or a padded one: the audit
// reads them as the journal shows them.
void TestEntryService::auditTakesStatusAsShown()
{
    Books books;
    books.addEntry(QStringLiteral("R1"), QStringLiteral("A1"), QStringLiteral("001"), 10, 0);
    books.addEntry(QStringLiteral("R2"), QStringLiteral("A2"), QStringLiteral("001"), 0, 3);
    // One entry with no status at all.
    books.db().exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = NULL WHERE MONEY_RECORD_ID = 'R1'"));
    // One entry whose status carries a trailing blank.
    books.db().exec(
        QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = '未审核 ' WHERE MONEY_RECORD_ID = 'R2'"));
    Desk desk(books.db(), {false, 1});
    for (const QString &id : {QStringLiteral("R1"), QStringLiteral("R2")}) {
        QVERIFY(desk.locate(id));
        const Outcome outcome = desk.service->setStatus(EntryService::audited());
        // Both are read as unaudited and get audited; on failure the message names the refusal.
        QVERIFY2(outcome, qPrintable(outcome.message()));
        QCOMPARE(books.stored(QStringLiteral("STATUS"), id), QStringLiteral("已审核"));
    }
    // Both post to 001: into 1000, out 300, today 700 cents.
    QCOMPARE(books.ledger(QStringLiteral("001"), march), (QList<qint64>{0, 1000, 300, 700}));
    QCOMPARE(ledgerViolations(books.db()), QStringList{});
}

// The category chosen was deleted at another workstation before saving: the entry would belong
// to no category of the tree.
void TestEntryService::categoryDeletedMeanwhileRefused()
{
    Books books;
    // Drawn numbers in modes 1 to 3, each with a fresh desk.
    for (const int mode : {1, 2, 3}) {
        Desk desk(books.db(), {true, mode});
        desk.service->setSelectedCategory({QStringLiteral("001001"), QStringLiteral("拨款")});
        desk.run([&] { return desk.service->add(); });
        QVERIFY(desk.journal.isEditing());
        // The selected category is deleted while the new record is still open.
        books.db().exec(QStringLiteral("DELETE FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = '001001'"));
        QCOMPARE(desk.service->save().message(), QStringLiteral("错误的账款类别"));
        // The record stays in editing, so another category can be picked.
        QVERIFY(desk.journal.isEditing());
        QCOMPARE(books.t.count(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE")), 0);
        // Re-added, so the next mode starts with the category present.
        addCategory(books.db(), QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("拨款"));
    }
}

// No widgets are used, so the slots run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestEntryService)
#include "tst_entryservice.moc"
