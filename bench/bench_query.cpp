// Opening, moving through and saving a journal of 100,000 and 1,000,000 entries. The journal is
// generated at the start of each size (all columns filled) in a temporary directory.
#include "benchjournal.h"
#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"

#include <benchmark/benchmark.h>

namespace {

using BenchJournal::journal;
using BenchJournal::memoryMb;
using BenchJournal::resetPeakMemory;

const QString journalOrder = QStringLiteral("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_DATE,MONEY_ID");
const QString tableOrder = QStringLiteral("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE");

void configure(TZBQuery &query, Database &db, bool ordered)
{
    query.setDatabase(&db);
    query.setMessageSink(&MessageSink::current());
    query.setTableName(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"));
    query.setSql(ordered ? journalOrder : tableOrder);
    query.ActiveStatus = true;
    query.setStatusEditValue(QStringLiteral("未审核"));
    query.setUpdateSql({QStringLiteral("UPDATE ZB_INTO_OUT_MONEY_TABLE SET STATUS = :STATUS WHERE MONEY_RECORD_ID = "
                                       ":OLD_MONEY_RECORD_ID AND MONEY_ID = :OLD_MONEY_ID AND MONEY_TYPE_ID = "
                                       ":OLD_MONEY_TYPE_ID"),
                        {},
                        {}});
    query.SetEditData({{QStringLiteral("EDIT_NAME"), QStringLiteral("李四")},
                       {QStringLiteral("EDIT_DATE"), QStringLiteral("2007-03-15")}});
}

// Open and reach the first row. Counter: the peak resident memory of the whole process while
// the data set opens, in MB (the peak is reset before each opening).
void BM_OpenJournal(benchmark::State &state)
{
    Database &db = journal(static_cast<int>(state.range(0)));
    double peak = 0;
    int rows = 0;
    for (auto _ : state) {
        resetPeakMemory();
        TZBQuery query;
        configure(query, db, state.range(1) != 0);
        query.OpenData();
        benchmark::DoNotOptimize(query.text(QStringLiteral("MONEY_ID")));
        rows = query.recordCount();
        peak = memoryMb("VmHWM:");
    }
    state.counters["rows"] = rows;
    state.counters["process_peak_MB"] = peak;
}

// Move the cursor from the first to the last row (the last page is read).
void BM_MoveToLast(benchmark::State &state)
{
    Database &db = journal(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TZBQuery query;
        configure(query, db, state.range(1) != 0);
        query.OpenData();
        state.ResumeTiming();
        query.last();
        benchmark::DoNotOptimize(query.text(QStringLiteral("MONEY_ID")));
    }
}

// Edit one record and save it with the keyed save.
void BM_SaveEditedRecord(benchmark::State &state)
{
    Database &db = journal(static_cast<int>(state.range(0)));
    TZBQuery query;
    configure(query, db, state.range(1) != 0);
    query.OpenData();
    query.moveTo(query.recordCount() / 2);
    double amount = 0;
    for (auto _ : state) {
        query.EditRecord();
        query.setValue(QStringLiteral("MONEY_INTO_NUMBER"), amount += 1);
        query.SaveRecord();
    }
}

// The footer's sum of one amount over every row shown, right after opening.
void BM_SumAmount(benchmark::State &state)
{
    Database &db = journal(static_cast<int>(state.range(0)));
    TZBQuery query;
    configure(query, db, state.range(1) != 0);
    query.OpenData();
    for (auto _ : state)
        benchmark::DoNotOptimize(query.sum(QStringLiteral("MONEY_INTO_NUMBER")));
}

// Arguments: rows, and 1 for the journal window's order (MONEY_DATE, MONEY_ID), 0 for table order.
void sizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"rows", "ordered"});
    for (int rows : {100000, 1000000})
        for (int ordered : {0, 1})
            b->Args({rows, ordered});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_OpenJournal)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_MoveToLast)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_SaveEditedRecord)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumAmount)->Apply(sizes)->Iterations(3);
