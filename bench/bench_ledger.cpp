// Posting to a category that has ten years of monthly ledger rows: the audit and the withdrawal
// of an entry in the first month, which carries its difference through every later month. And
// the ledger window's list over ten years of rows for 50 categories, opened as the window opens
// it and read to the rows first painted, or to the last row.
#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/sqlstatement.h"
#include "framework/system/appstate.h"
#include "framework/system/installation.h"
#include "money/ledger.h"
#include "money/ledgerservice.h"
#include "money/ledgerstatement.h"

#include <QDir>

#include <QTemporaryDir>
#include <cmath>

#include "benchdatabase.h"

#include <benchmark/benchmark.h>

namespace {

struct LedgerFixture
{
    BenchDatabase database;
    Database *db;
    AppState stamp;

    explicit LedgerFixture(bool durable)
        : database(QStringLiteral("bench-ledger-%1").arg(durable))
        , db(&database.db())
    {
        // On a server, durability is the server's setting.
        if (!durable && db->backend() == Database::Backend::Sqlite)
            db->exec(QStringLiteral("PRAGMA synchronous = OFF"));
        stamp.CurrentUserName = QStringLiteral("bench");
        stamp.TodayText = QStringLiteral("2020-01-01");
        // One entry per month for ten years creates the rows.
        for (QDate month(2010, 1, 15); month < QDate(2020, 1, 1); month = month.addMonths(1))
            (void)PostToLedger(*db, stamp, month, QStringLiteral("001"), QStringLiteral("收入"), true, 12.34, 567.89);
    }
};

void postAndWithdraw(benchmark::State &state)
{
    LedgerFixture fixture(state.range(0) != 0);
    QSqlQuery count = fixture.db->exec(QStringLiteral("SELECT COUNT(*) FROM ZB_MONEY_MONTH_TABLE"));
    const double rows = count.next() ? count.value(0).toDouble() : 0;
    count.finish();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PostToLedger(*fixture.db, fixture.stamp, QDate(2010, 1, 20), QStringLiteral("001"),
                                              QStringLiteral("收入"), true, 1, 100));
        benchmark::DoNotOptimize(PostToLedger(*fixture.db, fixture.stamp, QDate(2010, 1, 20), QStringLiteral("001"),
                                              QStringLiteral("收入"), false, 1, 100));
    }
    state.counters["ledger_rows"] = rows;
    state.SetLabel(BenchDatabase::backendName().toStdString());
}
BENCHMARK(postAndWithdraw)->ArgName("synchronous_full")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Ten years of monthly rows for each of 50 top-level categories, written in one transaction.
Database &ledgerOfFiftyCategories()
{
    static BenchDatabase database(QStringLiteral("bench-ledger-window"));
    static bool filled = false;
    Database &db = database.db();
    if (filled)
        return db;
    filled = true;
    db.exec(QStringLiteral("BEGIN"));
    for (int c = 1; c <= 50; ++c) {
        const QString code = QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
        db.exec(
            QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,ORDER_ID) "
                           "VALUES(?,'G001',?,?)"),
            {code, QStringLiteral("类别%1").arg(c), c});
        double balance = 0;
        for (QDate month(2010, 1, 1); month.year() < 2020; month = month.addMonths(1)) {
            const double prior = balance;
            balance += 1234.56 - 789.01;
            db.exec(QStringLiteral("INSERT INTO ZB_MONEY_MONTH_TABLE(STATUS,MONEY_MONTH,MONEY_TYPE_ID,MONEY_START_DATE,"
                                   "MONEY_END_DATE,PRIOR_MONEY,INTO_MONEY,OUT_MONEY,TODAY_MONEY,NOTE,CREATE_NAME,"
                                   "CREATE_DATE) VALUES('未审核',?,?,?,?,?,1234.56,789.01,?,'','bench','2020-01-01')"),
                    {month.toString(QStringLiteral("yyyy年MM月")), code, month.toString(Qt::ISODate),
                     month.addMonths(1).addDays(-1).toString(Qt::ISODate), std::round(prior * 100) / 100,
                     std::round(balance * 100) / 100});
        }
    }
    db.exec(QStringLiteral("COMMIT"));
    return db;
}

// The window's opening: the data set configured, the list of every category opened and its
// rows read, every column of each, as the grid paints them: the first 30 (range 0) or all.
void openLedgerWindow(benchmark::State &state)
{
    Database &db = ledgerOfFiftyCategories();
    AppState stamp;
    const bool everyRow = state.range(0) != 0;
    int rows = 0;
    for (auto _ : state) {
        TZBQuery query;
        query.setDatabase(&db);
        query.setMessageSink(&MessageSink::current());
        query.SetFieldsData(LedgerStatement::columns(false));
        LedgerService(db, stamp, query).configure();
        LedgerStatement list;
        list.setSearch(LedgerStatement::Search::AllData);
        query.setSql(db.render(list.statement()));
        query.OpenData();
        rows = query.recordCount();
        const int read = everyRow ? rows : std::min(rows, 30);
        for (int row = 0; row < read; ++row) {
            for (int column = 0; column < query.fieldCount(); ++column)
                benchmark::DoNotOptimize(query.valueAt(row, column));
        }
    }
    state.counters["rows"] = rows;
    state.SetLabel(BenchDatabase::backendName().toStdString());
}
BENCHMARK(openLedgerWindow)->ArgName("every_row")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
