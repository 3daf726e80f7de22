// Opening, moving through and saving a journal of 100,000 and 1,000,000 entries. The journal is
// generated at the start of each size (all columns filled) in a temporary directory.
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/installation.h"
#include "schema/tables.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

struct Journal
{
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

// Resident memory of the process in MB: "VmHWM:" the peak since the last reset, "VmRSS:" now.
double memoryMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void fill(Database &db, int rows)
{
    TransactionScope transaction(db);
    QSqlQuery insert(db.handle());
    QStringList columns;
    for (const Schema::Column &column : Schema::table(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"))->columns)
        columns << column.name;
    insert.prepare(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (%1) VALUES (?%2)")
                       .arg(columns.join(QLatin1Char(',')), QStringLiteral(", ?").repeated(columns.size() - 1)));
    for (int i = 0; i < rows; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
        const QString date = QDate(2000, 1, 1).addDays(i / 300).toString(Qt::ISODate);
        const QVariantList values{id,
                                  id,
                                  QStringLiteral("G001%1").arg(i % 40, 3, 10, QLatin1Char('0')),
                                  date,
                                  i * 1.25,
                                  i % 7 * 3.5,
                                  QStringLiteral("办公室"),
                                  QStringLiteral("张三"),
                                  date,
                                  date,
                                  QStringLiteral("办公用品采购摘要"),
                                  QStringLiteral("文本二"),
                                  QStringLiteral("文本三"),
                                  QStringLiteral("文本四"),
                                  QStringLiteral("文本五"),
                                  QStringLiteral("较长的文本六"),
                                  QStringLiteral("较长的文本七"),
                                  QStringLiteral("备注文字"),
                                  1.0,
                                  2.0,
                                  3.0,
                                  QStringLiteral("未审核"),
                                  QString(""),
                                  QVariant(QMetaType::fromType<QString>()),
                                  QStringLiteral("张三"),
                                  date,
                                  QStringLiteral("张三"),
                                  date};
        for (const QVariant &v : values)
            insert.addBindValue(v);
        if (!insert.exec())
            qFatal("cannot fill the journal");
    }
    transaction.commit();
}

Database &journal(int rows)
{
    static std::map<int, std::unique_ptr<Journal>> journals;
    if (!journals.count(rows)) {
        // One journal at a time: the next size replaces the last.
        Database::setPrimary(nullptr);
        journals.clear();
    }
    auto &slot = journals[rows];
    if (!slot) {
        slot = std::make_unique<Journal>();
        slot->db = Database::openSqliteFile(QDir(slot->dir.path()).filePath(Database::sqliteFileName()),
                                            QStringLiteral("bench-%1").arg(rows), true);
        Installation::createSchema(*slot->db);
        fill(*slot->db, rows);
    }
    Database::setPrimary(slot->db.get());
    return *slot->db;
}

const QString journalOrder = QStringLiteral("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE ORDER BY MONEY_DATE,MONEY_ID");
const QString tableOrder = QStringLiteral("SELECT * FROM ZB_INTO_OUT_MONEY_TABLE");

void configure(TZBQuery &query, bool ordered)
{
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
    journal(static_cast<int>(state.range(0)));
    double peak = 0;
    int rows = 0;
    for (auto _ : state) {
        resetPeakMemory();
        TZBQuery query;
        configure(query, state.range(1) != 0);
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
    journal(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TZBQuery query;
        configure(query, state.range(1) != 0);
        query.OpenData();
        state.ResumeTiming();
        query.last();
        benchmark::DoNotOptimize(query.text(QStringLiteral("MONEY_ID")));
    }
}

// Edit one record and save it with the keyed save.
void BM_SaveEditedRecord(benchmark::State &state)
{
    journal(static_cast<int>(state.range(0)));
    TZBQuery query;
    configure(query, state.range(1) != 0);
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
    journal(static_cast<int>(state.range(0)));
    TZBQuery query;
    configure(query, state.range(1) != 0);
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
