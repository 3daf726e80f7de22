// The ledger service on the ledger window's data set: hand corrections that keep the chain of
// balances, the guards of a row, deleting, the audit of a row and the closing day, with the
// ledger's invariants checked after every step. Run on SQLite and, with a server given, on
// PostgreSQL.
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/sqlstatement.h"
#include "framework/system/appstate.h"
#include "money/hierarchy.h"
#include "money/ledger.h"
#include "money/ledgerservice.h"
#include "money/ledgerstatement.h"
#include "support/attach.h"
#include "support/ledgerinvariants.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// One workstation's ledger window on a connection: the data set listing every row, with the
// service over it.
struct Desk
{
    explicit Desk(Database &connection)
        : db(connection)
    {
        state.CurrentUserName = QStringLiteral("张三");
        state.TodayText = QStringLiteral("2007-05-20");
        attach(ledger, connection, MessageSink::current());
        ledger.SetFieldsData(LedgerStatement::columns(false));
        service = std::make_unique<LedgerService>(connection, state, ledger);
        service->configure();
        LedgerStatement statement;
        statement.setSearch(LedgerStatement::Search::AllData);
        ledger.setSql(connection.render(statement.statement()));
        ledger.OpenData();
    }

    bool locate(const QString &code, const QString &month)
    {
        for (int row = 0; ledger.moveTo(row); ++row) {
            if (ledger.text(QStringLiteral("MONEY_TYPE_ID")) == code &&
                ledger.text(QStringLiteral("MONEY_MONTH")) == month)
                return true;
        }
        return false;
    }

    // Runs a command as a window does: a refusal is shown, the data set's own refusals end it;
    // true when it was done.
    bool run(const std::function<Outcome()> &command)
    {
        try {
            RequireDone(MessageSink::current(), command());
            return true;
        } catch (const SilentAbort &) {
            if (ledger.isEditing())
                ledger.CancelRecord();
            return false;
        }
    }

    // Edits (or with an empty month adds) a row: the given fields typed as text, then saved.
    bool put(const QString &code, const QString &month, const QList<std::pair<QString, QString>> &fields)
    {
        if (!month.isEmpty() && !locate(code, month))
            return false;
        return run([&] {
            if (month.isEmpty())
                ledger.AddRecord();
            else
                ledger.EditRecord();
            for (const auto &[field, value] : fields)
                ledger.setValue(field, value);
            return service->save();
        });
    }

    Database &db;
    AppState state;
    TZBQuery ledger;
    std::unique_ptr<LedgerService> service;
};

class Books
{
public:
    Books()
    {
        for (const auto &[code, parent, name] : {std::tuple{"001", "G001", "收入"}, std::tuple{"001001", "001", "拨款"},
                                                 std::tuple{"002", "G001", "支出"}})
            t->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,"
                                   "ORDER_ID) VALUES(?,?,?,1)"),
                    {QString::fromUtf8(code), QString::fromUtf8(parent), QString::fromUtf8(name)});
        state.CurrentUserName = QStringLiteral("张三");
        state.TodayText = QStringLiteral("2007-05-20");
    }

    // An entry audited into the ledger as the journal does it.
    QString audited(const QString &category, QDate date, double into, double out)
    {
        const QString id = QStringLiteral("R%1").arg(++m_serial);
        t->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,"
                               "MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES(?,?,?,?,?,?,'未审核')"),
                {id, id, category, date.toString(Qt::ISODate), into, out});
        post(id, category, date, into, out, true);
        return id;
    }

    void post(const QString &id, const QString &category, QDate date, double into, double out, bool audit)
    {
        const QString top = TopMoneyType(t.db(), category);
        const Outcome done = PostToLedger(t.db(), state, date, top, top, audit, out, into, [&] {
            t->exec(QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = ? WHERE MONEY_RECORD_ID = ?"),
                    {audit ? QStringLiteral("已审核") : QStringLiteral("未审核"), id});
        });
        QVERIFY2(done, qPrintable(done.message()));
    }

    // PRIOR|INTO|OUT|TODAY of a row in cents.
    QString amounts(const QString &code, const QString &month)
    {
        QSqlQuery q = t->exec(QStringLiteral("SELECT PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY FROM "
                                             "ZB_MONEY_MONTH_TABLE WHERE MONEY_TYPE_ID = ? AND MONEY_MONTH = ?"),
                              {code, month});
        if (!q.next())
            return QStringLiteral("none");
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << QString::number(qRound64(q.value(i).toDouble() * 100));
        return out.join(QLatin1Char('|'));
    }

    QStringList snapshot()
    {
        QStringList rows;
        QSqlQuery q = t->exec(QStringLiteral("SELECT * FROM ZB_MONEY_MONTH_TABLE ORDER BY MONEY_TYPE_ID,MONEY_MONTH"));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    TestDatabase t;
    AppState state;

private:
    int m_serial = 0;
};

const QString jan = QStringLiteral("2007年01月");
const QString feb = QStringLiteral("2007年02月");
const QString mar = QStringLiteral("2007年03月");

} // namespace

class TestLedgerService : public QObject
{
    Q_OBJECT
private slots:
    void handChangesCarryIntoLaterMonths();
    void rowGuards_data();
    void rowGuards();
    void deleteRefusedWhileAuditedEntriesLieInRange();
    void amountsBeyondCents();
    void rowKeepsItsAuditedEntries_data();
    void rowKeepsItsAuditedEntries();
    void auditSetsOnlyTheStatus();
    void twoWorkstationsCorrectOneCategory_data();
    void twoWorkstationsCorrectOneCategory();
    void noteEditedOverAPostingMadeMeanwhile();
    void closingDayIsStored();
};

// "Hand edits of a ledger row recompute 本月结存 from the other three amounts (PRIOR + INTO − OUT,
// in cents) and carry the change of the closing balance into every later row of the category,
// in one transaction; a hand insert or delete does the same."
void TestLedgerService::handChangesCarryIntoLaterMonths()
{
    Books b;
    RecordingMessages messages;
    b.audited(QStringLiteral("001"), QDate(2007, 1, 10), 100, 0.1);
    b.audited(QStringLiteral("001001"), QDate(2007, 2, 10), 20.2, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 3, 10), 0, 3.3);
    b.audited(QStringLiteral("002"), QDate(2007, 2, 11), 0, 7);
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});
    Desk desk(b.t.db());

    // A stale closing balance typed in is not kept: it follows the other three amounts.
    QVERIFY(desk.put("001", feb, {{"INTO_MONEY", "30.25"}, {"TODAY_MONEY", "1"}}));
    QCOMPARE(b.amounts("001", feb), QStringLiteral("9990|3025|0|13015"));
    QCOMPARE(b.amounts("001", mar), QStringLiteral("13015|0|330|12685"));
    QCOMPARE(b.amounts("002", feb), QStringLiteral("0|0|700|-700"));
    QCOMPARE(ledgerViolations(b.t.db(), true, false), QStringList{});

    // A month inserted before the first brings its balance into every later one.
    QVERIFY(desk.put({}, {},
                     {{"MONEY_MONTH", "2006年12月"},
                      {"MONEY_TYPE_ID", "001"},
                      {"MONEY_START_DATE", "2006-12-01"},
                      {"MONEY_END_DATE", "2006-12-31"},
                      {"INTO_MONEY", "5"}}));
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(b.amounts("001", "2006年12月"), QStringLiteral("0|500|0|500"));
    QCOMPARE(b.amounts("001", jan), QStringLiteral("500|10000|10|10490"));
    QCOMPARE(b.amounts("001", mar), QStringLiteral("13515|0|330|13185"));
    QCOMPARE(ledgerViolations(b.t.db(), true, false), QStringList{});

    // Moved to another month it leaves the later months of its old place and joins the new one.
    QVERIFY(desk.put("001", "2006年12月",
                     {{"MONEY_MONTH", "2007年04月"},
                      {"MONEY_START_DATE", "2007-04-01"},
                      {"MONEY_END_DATE", "2007-04-30"},
                      {"PRIOR_MONEY", "126.85"}}));
    QCOMPARE(b.amounts("001", jan), QStringLiteral("0|10000|10|9990"));
    QCOMPARE(b.amounts("001", "2007年04月"), QStringLiteral("12685|500|0|13185"));
    QCOMPARE(ledgerViolations(b.t.db(), true, false), QStringList{});

    // Deleted, a month takes its change back out of the later months.
    QVERIFY(desk.locate("001", "2007年04月"));
    messages.answer({true});
    QVERIFY(desk.run([&] { return desk.service->remove(); }));
    QCOMPARE(b.amounts("001", "2007年04月"), QStringLiteral("none"));
    QVERIFY(desk.put("001", feb, {{"INTO_MONEY", "20.2"}}));
    QCOMPARE(b.amounts("001", mar), QStringLiteral("12010|0|330|11680"));
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});
}

void TestLedgerService::rowGuards_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("start after end") << "MONEY_START_DATE"
                                     << "2007-03-01"
                                     << "起始日期不能大于终止日期";
    QTest::newRow("no start") << "MONEY_START_DATE"
                              << ""
                              << "必须输入起始日期和终止日期";
    QTest::newRow("overlaps another month")
        << "MONEY_START_DATE"
        << "2007-01-20"
        << "日期范围 01/20/2007 <----> 02/28/2007 与该账款类别的台账年月 2007年01月 的日期范围 01/01/2007 <----> "
           "01/31/2007 重叠,台账记录的日期范围不能重叠";
    QTest::newRow("month not a label") << "MONEY_MONTH"
                                       << "2007-2"
                                       << "台账年月必须是四位年份和两位月份,如2008年03月";
    QTest::newRow("month 13") << "MONEY_MONTH"
                              << "2007年13月"
                              << "台账年月必须是四位年份和两位月份,如2008年03月";
    QTest::newRow("not a top-level category") << "MONEY_TYPE_ID"
                                              << "001001"
                                              << "必须选择一个一级账款类别";
    QTest::newRow("income beyond any amount") << "INTO_MONEY"
                                              << "92000000000000000"
                                              << "金额太大,不能保存";
    QTest::newRow("closing beyond any amount") << "PRIOR_MONEY"
                                               << "69999999999999.99"
                                               << "金额太大,不能保存";
    QTest::newRow("month and category taken") << "MONEY_MONTH" << jan << LedgerService::duplicateMessage();
}

void TestLedgerService::rowGuards()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    Books b;
    RecordingMessages messages;
    b.audited(QStringLiteral("001"), QDate(2007, 1, 10), 100, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 2, 10), 5, 0);
    const QStringList before = b.snapshot();
    Desk desk(b.t.db());
    // No box waits for the user while the write lock is held, the data set's own included.
    messages.whileShown = [&b] { QCOMPARE(b.t->transactionDepth(), 0); };
    QVERIFY(!desk.put("001", feb, {{"MONEY_END_DATE", "2007-02-28"}, {"INTO_MONEY", "9"}, {field, value}}));
    QCOMPARE(messages.texts().size(), 1);
    QTEST(messages.texts().constFirst(), "message");
    QCOMPARE(b.snapshot(), before);
    QCOMPARE(b.t->transactionDepth(), 0);
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});
}

// "Deleting a ledger row is refused, with a message of ours, while audited entries of the
// category's subtree fall within its range."
void TestLedgerService::deleteRefusedWhileAuditedEntriesLieInRange()
{
    Books b;
    RecordingMessages messages;
    const QString child = b.audited(QStringLiteral("001001"), QDate(2007, 2, 10), 20, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 3, 10), 1, 0);
    const QStringList before = b.snapshot();
    Desk desk(b.t.db());
    QVERIFY(desk.locate("001", feb));
    QVERIFY(!desk.run([&] { return desk.service->remove(); }));
    QCOMPARE(messages.texts(), QStringList{LedgerService::entriesInRangeMessage()});
    QCOMPARE(b.snapshot(), before);
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});

    // With the entry's audit taken back the row may go, and March no longer carries it.
    b.post(child, QStringLiteral("001001"), QDate(2007, 2, 10), 20, 0, false);
    messages.clear();
    messages.answer({true});
    QVERIFY(desk.locate("001", feb));
    QVERIFY(desk.run([&] { return desk.service->remove(); }));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请确认是否删除")});
    QCOMPARE(b.amounts("001", mar), QStringLiteral("0|100|0|100"));
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});
}

// The editor follows every keystroke: amounts no row can hold give no closing balance to show;
// the save refuses them.
void TestLedgerService::amountsBeyondCents()
{
    const QString huge = QStringLiteral("90000000000000000");
    QCOMPARE(LedgerService::closingCents(huge, huge, QString()), 0);
    QCOMPARE(LedgerService::closingCents(QStringLiteral("1.5"), huge, QStringLiteral("0.25")), 0);
    QCOMPARE(LedgerService::closingCents(QStringLiteral("1.5"), QStringLiteral("abc"), 0.25), 125);

    // A correction whose carried balance would take a later month beyond any amount.
    Books b;
    RecordingMessages messages;
    b.audited(QStringLiteral("001"), QDate(2007, 1, 10), 10, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 2, 10), 20, 0);
    Desk desk(b.t.db());
    QVERIFY(desk.put("001", feb, {{"INTO_MONEY", "30000000000000"}}));
    const QStringList before = b.snapshot();
    QVERIFY(!desk.put("001", jan, {{"PRIOR_MONEY", "45000000000000"}}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("金额太大,不能保存")});
    QCOMPARE(b.snapshot(), before);
    QCOMPARE(ledgerViolations(b.t.db(), true, false), QStringList{});
}

// An edit that would leave audited entries outside the row that holds them (or in a row of
// another month or category, from which their audit could never be taken back) is refused.
void TestLedgerService::rowKeepsItsAuditedEntries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("saved");
    QTest::newRow("start moved past an entry") << "MONEY_START_DATE"
                                               << "2007-02-11" << false;
    QTest::newRow("end moved before an entry") << "MONEY_END_DATE"
                                               << "2007-02-09" << false;
    QTest::newRow("another category") << "MONEY_TYPE_ID"
                                      << "002" << false;
    QTest::newRow("another month") << "MONEY_MONTH"
                                   << "2007年04月" << false;
    QTest::newRow("range widened") << "MONEY_START_DATE"
                                   << "2007-01-20" << true;
    QTest::newRow("range narrowed around the entry") << "MONEY_END_DATE"
                                                     << "2007-02-10" << true;
}

void TestLedgerService::rowKeepsItsAuditedEntries()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, saved);
    Books b;
    RecordingMessages messages;
    b.audited(QStringLiteral("001001"), QDate(2007, 2, 10), 20, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 3, 10), 1, 0);
    const QStringList before = b.snapshot();
    Desk desk(b.t.db());
    QCOMPARE(desk.put("001", feb, {{field, value}}), saved);
    if (!saved) {
        QCOMPARE(messages.texts(), QStringList{LedgerService::entriesLeftOutMessage()});
        QCOMPARE(b.snapshot(), before);
    }
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});
}

void TestLedgerService::auditSetsOnlyTheStatus()
{
    Books b;
    RecordingMessages messages;
    b.audited(QStringLiteral("001"), QDate(2007, 2, 10), 20, 0);
    Desk desk(b.t.db());
    QVERIFY(desk.locate("001", feb));
    QVERIFY(desk.run([&] { return desk.service->audit([](const QString &) { return QStringLiteral("已审核"); }); }));
    QCOMPARE(b.t.scalar(QStringLiteral("SELECT STATUS FROM ZB_MONEY_MONTH_TABLE")).toString(),
             QStringLiteral("已审核"));
    QCOMPARE(b.amounts("001", feb), QStringLiteral("0|2000|0|2000"));
    // Locked: neither edited nor deleted.
    QVERIFY(!desk.put("001", feb, {{"INTO_MONEY", "1"}}));
    QVERIFY(!desk.run([&] { return desk.service->remove(); }));
    QCOMPARE(messages.texts(RecordingMessages::Kind::Warning).size(), 2);
    QCOMPARE(b.amounts("001", feb), QStringLiteral("0|2000|0|2000"));
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});
}

// Two workstations on one category: a row changed meanwhile is not overwritten, and corrections
// of different months both carry into the chain.
void TestLedgerService::twoWorkstationsCorrectOneCategory_data()
{
    QTest::addColumn<bool>("secondConnection");
    QTest::newRow("two data sets on one connection") << false;
    QTest::newRow("two connections") << true;
}

void TestLedgerService::twoWorkstationsCorrectOneCategory()
{
    QFETCH(bool, secondConnection);
    Books b;
    RecordingMessages messages;
    b.audited(QStringLiteral("001"), QDate(2007, 1, 10), 10, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 2, 10), 20, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 3, 10), 30, 0);
    std::unique_ptr<Database> second = secondConnection ? b.t.connect(QStringLiteral("second")) : nullptr;
    Desk one(b.t.db());
    Desk two(secondConnection ? *second : b.t.db());

    QVERIFY(one.put("001", jan, {{"INTO_MONEY", "11"}}));
    QVERIFY(!two.put("001", jan, {{"INTO_MONEY", "12"}}));
    // February's balances moved with January's correction: the second workstation's copy is stale.
    QVERIFY(!two.put("001", feb, {{"OUT_MONEY", "1"}}));
    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(messages.texts().at(0), messages.texts().at(1));
    two.ledger.reopen();
    QVERIFY(two.put("001", feb, {{"OUT_MONEY", "1"}}));
    QCOMPARE(b.amounts("001", jan), QStringLiteral("0|1100|0|1100"));
    QCOMPARE(b.amounts("001", feb), QStringLiteral("1100|2000|100|3000"));
    QCOMPARE(b.amounts("001", mar), QStringLiteral("3000|3000|0|6000"));
    QCOMPARE(ledgerViolations(b.t.db(), true, false), QStringList{});
}

// Another workstation audits an entry into the row while this window holds the row as it was:
// saving only a note keeps the posted amounts and the chain.
void TestLedgerService::noteEditedOverAPostingMadeMeanwhile()
{
    Books b;
    RecordingMessages messages;
    b.audited(QStringLiteral("001"), QDate(2007, 1, 10), 10, 0);
    b.audited(QStringLiteral("001"), QDate(2007, 2, 10), 20, 0);
    Desk desk(b.t.db());
    b.audited(QStringLiteral("001"), QDate(2007, 1, 11), 5, 0);
    QVERIFY(desk.put("001", jan, {{"NOTE", "x"}}));
    QCOMPARE(b.amounts("001", jan), QStringLiteral("0|1500|0|1500"));
    QCOMPARE(b.amounts("001", feb), QStringLiteral("1500|2000|0|3500"));
    QCOMPARE(ledgerViolations(b.t.db()), QStringList{});
}

void TestLedgerService::closingDayIsStored()
{
    Books b;
    QCOMPARE(LedgerService::closingDay(b.t.db()), 0);
    QVERIFY(LedgerService::setClosingDay(b.t.db(), 25));
    QCOMPARE(LedgerService::closingDay(b.t.db()), 25);
    QCOMPARE(LedgerMonth(b.t.db(), QDate(2008, 3, 27)).month, QStringLiteral("2008年04月"));
    QVERIFY(LedgerService::setClosingDay(b.t.db(), 0));
    QCOMPARE(LedgerService::closingDay(b.t.db()), 0);
    QCOMPARE(LedgerMonth(b.t.db(), QDate(2008, 3, 27)).month, QStringLiteral("2008年03月"));
}

QTEST_GUILESS_MAIN(TestLedgerService)
#include "tst_ledgerservice.moc"
