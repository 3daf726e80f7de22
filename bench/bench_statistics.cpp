// The statistics by category on 1,000,000 entries over a four-level tree of 500 categories: at the
// root (four top-level categories) and at a top-level category (four children), every entry, set
// against one bare GROUP BY over the same entries in the same run. At the start the query plans
// SQLite chose are printed.
#include "benchcategoryjournal.h"

#include "framework/sql/database.h"
#include "money/categorystatistics.h"
#include "money/journalstatement.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

enum Case { Root, TopCategory };

QString nodeOf(int which)
{
    return which == Root ? JournalStatement::rootCode() : QStringLiteral("001");
}

// The same entries summed per category with nothing of ours: the yardstick.
QString bareStatement(int which)
{
    const QString sums = QStringLiteral(
        "SELECT MONEY_TYPE_ID,SUM(MONEY_INTO_NUMBER),SUM(MONEY_OUT_NUMBER) FROM ZB_INTO_OUT_MONEY_TABLE");
    const QString group = QStringLiteral(" GROUP BY MONEY_TYPE_ID");
    return which == Root ? sums + group
                         : sums + QStringLiteral(" WHERE MONEY_TYPE_ID >= '001' AND MONEY_TYPE_ID < '002'") + group;
}

Database &journal()
{
    static Database *db = nullptr;
    if (!db) {
        db = &BenchCategoryJournal::journal();
        const CategoryStatistics statistics(*db);
        BenchCategoryJournal::printPlan(*db, QStringLiteral("own entries of 001:"),
                                        db->render(CategoryStatistics::ownStatement(QStringLiteral("001"), {})));
        BenchCategoryJournal::printPlan(*db, QStringLiteral("subtree of child 001001:"),
                                        db->render(statistics.subtreeStatement(QStringLiteral("001001"), {})));
        for (int which : {Root, TopCategory})
            BenchCategoryJournal::printPlan(*db, QStringLiteral("bare GROUP BY under %1:").arg(nodeOf(which)),
                                            bareStatement(which));
        std::fflush(stdout);
    }
    return *db;
}

void BM_Statistics(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    Database &db = journal();
    state.SetLabel(nodeOf(which).toStdString());
    qsizetype rows = 0;
    for (auto _ : state) {
        const CategoryStatistics::Result result = CategoryStatistics(db).compute(nodeOf(which), {});
        if (result.error)
            state.SkipWithError("the statistics failed");
        benchmark::DoNotOptimize(result.totals().net());
        rows = result.rows.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_BareGroupBy(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    Database &db = journal();
    state.SetLabel(nodeOf(which).toStdString());
    int groups = 0;
    for (auto _ : state) {
        QSqlQuery q = db.exec(bareStatement(which));
        double net = 0;
        groups = 0;
        while (q.next()) {
            net += q.value(1).toDouble() - q.value(2).toDouble();
            ++groups;
        }
        benchmark::DoNotOptimize(net);
    }
    state.counters["groups"] = groups;
}

} // namespace

BENCHMARK(BM_Statistics)->DenseRange(Root, TopCategory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareGroupBy)->DenseRange(Root, TopCategory)->Unit(benchmark::kMillisecond)->Iterations(5);
