// Posting to a category that has ten years of monthly ledger rows: the audit and the withdrawal
// of an entry in the first month, which carries its difference through every later month.
#include "framework/sql/database.h"
#include "framework/sql/sqlstatement.h"
#include "framework/system/appstate.h"
#include "framework/system/installation.h"
#include "money/ledger.h"

#include <QDir>
#include <QTemporaryDir>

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

} // namespace
