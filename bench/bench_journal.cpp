// The journal window's statements on 1,000,000 entries over a four-level tree of 500 categories:
// the list opened to its first row (every entry; a top-level category's subtree; a text search),
// and the footer sums of the same lists. At the start the query plans SQLite chose are printed.
#include "benchcategoryjournal.h"
#include "benchjournal.h"

#include "framework/messages/messagesink.h"
#include "framework/query/selectshape.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "money/journalstatement.h"
#include "money/journaltotals.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

enum Case { Everything, TopCategory, TextSearch };

JournalStatement listOf(int which)
{
    JournalStatement s;
    if (which == TextSearch)
        s.setSearch(JournalStatement::Search::Conditions, {QStringLiteral("MONEY_TEXT_FIELD1 LIKE '%相似%'")});
    else
        s.setSearch(JournalStatement::Search::AllData);
    s.setCategory(which == TopCategory ? QStringLiteral("001") : JournalStatement::rootCode());
    return s;
}

const char *caseName(int which)
{
    return which == Everything ? "every entry" : which == TopCategory ? "top-level category 001" : "text 相似";
}

Database &journal()
{
    static Database *db = nullptr;
    if (!db) {
        db = &BenchCategoryJournal::journal();
        for (int which : {Everything, TopCategory, TextSearch}) {
            const JournalStatement list = listOf(which);
            const SelectShape shape(db->render(list.statement(0)));
            BenchCategoryJournal::printPlan(
                *db, QStringLiteral("list, %1, row ids:").arg(QString::fromUtf8(caseName(which))),
                shape.keyStatement());
            BenchCategoryJournal::printPlan(*db, QStringLiteral("footers, %1:").arg(QString::fromUtf8(caseName(which))),
                                            db->render(JournalTotals::statement(list.condition())));
        }
        std::fflush(stdout);
    }
    return *db;
}

void configure(TZBQuery &query, Database &db, const JournalStatement &list)
{
    query.setDatabase(&db);
    query.setMessageSink(&MessageSink::current());
    query.setTableName(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"));
    query.setSql(db.render(list.statement(0)));
    query.ActiveStatus = true;
    query.setStatusEditValue(QStringLiteral("未审核"));
    query.addLookupField(QStringLiteral("MONEY_TYPE_NAME"), FieldKind::Text, 20, QStringLiteral("MONEY_TYPE_ID"),
                         QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE"));
    query.addCalculatedField(
        QStringLiteral("MONEY_SUM_NUMBER"), FieldKind::Float, [](const DataSet &set, const RowValues &row) {
            return QVariant(JournalTotals::net(set.valueIn(row, QStringLiteral("MONEY_INTO_NUMBER")),
                                               set.valueIn(row, QStringLiteral("MONEY_OUT_NUMBER"))));
        });
}

// Opens the list and reads its first row as the grid paints it. Counters: the rows listed and
// the peak resident memory of the process while it opens, in MB.
void BM_JournalFirstRow(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    Database &db = journal();
    state.SetLabel(caseName(which));
    double peak = 0;
    int rows = 0;
    for (auto _ : state) {
        BenchJournal::resetPeakMemory();
        TZBQuery query;
        configure(query, db, listOf(which));
        query.OpenData();
        benchmark::DoNotOptimize(query.text(QStringLiteral("MONEY_ID")));
        benchmark::DoNotOptimize(query.value(QStringLiteral("MONEY_SUM_NUMBER")));
        benchmark::DoNotOptimize(query.value(QStringLiteral("MONEY_TYPE_NAME")));
        rows = query.recordCount();
        peak = BenchJournal::memoryMb("VmHWM:");
    }
    state.counters["rows"] = rows;
    state.counters["process_peak_MB"] = peak;
}

// The footers of the same lists: the row count and the income, expense and net sums.
void BM_JournalFooters(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    Database &db = journal();
    state.SetLabel(caseName(which));
    double peak = 0;
    for (auto _ : state) {
        BenchJournal::resetPeakMemory();
        const JournalTotals::Footers footers = JournalTotals::read(db, listOf(which).condition());
        benchmark::DoNotOptimize(footers.net());
        peak = BenchJournal::memoryMb("VmHWM:");
    }
    state.counters["process_peak_MB"] = peak;
}

} // namespace

BENCHMARK(BM_JournalFirstRow)->DenseRange(Everything, TextSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JournalFooters)->DenseRange(Everything, TextSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
