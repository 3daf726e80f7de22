#include "benchjournal.h"

#include "benchdatabase.h"

#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/installation.h"
#include "schema/tables.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace BenchJournal {

namespace {

struct Journal
{
    int rows = 0;
    Entries entries = Entries::EveryColumn;
    std::unique_ptr<BenchDatabase> database; // SQLite, or a server's when the benchmark names one
};

std::unique_ptr<Journal> &current()
{
    static std::unique_ptr<Journal> journal;
    return journal;
}

void drop()
{
    current().reset();
}

QStringList everyColumn()
{
    QStringList columns;
    for (const Schema::Column &column : Schema::table(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"))->columns)
        columns << column.name;
    return columns;
}

QVariantList everyColumnValues(int i, const QString &id, const QString &date)
{
    return {id,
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
}

const QStringList gridColumns{QStringLiteral("MONEY_RECORD_ID"),   QStringLiteral("MONEY_ID"),
                              QStringLiteral("MONEY_TYPE_ID"),     QStringLiteral("MONEY_DATE"),
                              QStringLiteral("MONEY_INTO_NUMBER"), QStringLiteral("MONEY_OUT_NUMBER"),
                              QStringLiteral("MONEY_TEXT_FIELD1"), QStringLiteral("MONEY_TEXT_FIELD2"),
                              QStringLiteral("MONEY_TEXT_NOTE"),   QStringLiteral("STATUS"),
                              QStringLiteral("CREATE_NAME"),       QStringLiteral("CREATE_DATE"),
                              QStringLiteral("EDIT_NAME"),         QStringLiteral("EDIT_DATE")};

QVariantList gridColumnValues(int i, const QString &id, const QString &date)
{
    return {id,
            id,
            QStringLiteral("G001%1").arg(i % 40, 3, 10, QLatin1Char('0')),
            date,
            i * 1.25,
            i % 7 * 3.5,
            QStringLiteral("办公室"),
            QStringLiteral("办公用品采购摘要"),
            QStringLiteral("备注文字"),
            i % 3 ? QStringLiteral("未审核") : QStringLiteral("已审核"),
            QStringLiteral("张三"),
            date,
            QStringLiteral("张三"),
            date};
}

void fill(Database &db, int rows, Entries entries)
{
    TransactionScope transaction(db);
    QSqlQuery insert(db.handle());
    const bool every = entries == Entries::EveryColumn;
    const QStringList columns = every ? everyColumn() : gridColumns;
    insert.prepare(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (%1) VALUES (?%2)")
                       .arg(columns.join(QLatin1Char(',')), QStringLiteral(", ?").repeated(columns.size() - 1)));
    for (int i = 0; i < rows; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
        const QString date = QDate(2000, 1, 1).addDays(i / 300).toString(Qt::ISODate);
        for (const QVariant &v : every ? everyColumnValues(i, id, date) : gridColumnValues(i, id, date))
            insert.addBindValue(v);
        if (!insert.exec())
            qFatal("cannot fill the journal");
    }
    transaction.commit();
}

} // namespace

Database &journal(int rows, Entries entries)
{
    std::unique_ptr<Journal> &slot = current();
    if (slot && (slot->rows != rows || slot->entries != entries))
        drop();
    if (!slot) {
        static bool dropsWithTheApplication = false;
        if (!dropsWithTheApplication) {
            // A connection outliving the application object crashes the program on exit.
            qAddPostRoutine(drop);
            dropsWithTheApplication = true;
        }
        slot = std::make_unique<Journal>();
        slot->rows = rows;
        slot->entries = entries;
        slot->database = std::make_unique<BenchDatabase>(QStringLiteral("bench-%1").arg(rows));
        fill(slot->database->db(), rows, entries);
    }
    return slot->database->db();
}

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

} // namespace BenchJournal
