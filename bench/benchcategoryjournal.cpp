#include "benchcategoryjournal.h"

#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/installation.h"
#include "schema/tables.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace BenchCategoryJournal {

namespace {

constexpr int perDay = 274; // about ten years of entries

// The journal's table and indexes name the cached file: another schema builds another file.
QString cachedPath()
{
    const Schema::Table &table = *Schema::table(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(Schema::createTableStatement(table, {QStringLiteral("BLOB"), QStringLiteral("INTEGER")}).toUtf8());
    hash.addData(Schema::createIndexStatements(table).join(QLatin1Char(';')).toUtf8());
    return QDir::temp().filePath(QStringLiteral("daderozo-bench-journal-%1-%2.sqlite")
                                     .arg(entryCount)
                                     .arg(QString::fromLatin1(hash.result().toHex().left(12))));
}

// 4 top-level categories, 16 below them, 80 below those and 400 leaves: 500 in all.
QStringList fillCategories(Database &db)
{
    QSqlQuery insert(db.handle());
    insert.prepare(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME,"
                                  "ORDER_ID) VALUES (?,?,?,?)"));
    const int fanOut[] = {4, 4, 5, 5};
    QStringList level{QStringLiteral("G001")};
    for (int children : fanOut) {
        QStringList next;
        for (const QString &parent : level) {
            for (int serial = 1; serial <= children; ++serial) {
                const QString code = (parent == QLatin1String("G001") ? QString() : parent) +
                                     QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0'));
                insert.addBindValue(code);
                insert.addBindValue(parent);
                insert.addBindValue(QStringLiteral("类别") + code);
                insert.addBindValue(serial);
                if (!insert.exec())
                    qFatal("cannot fill the categories");
                next << code;
            }
        }
        level = next;
    }
    return level;
}

void fillEntries(Database &db, const QStringList &leaves)
{
    QSqlQuery insert(db.handle());
    insert.prepare(QStringLiteral(
        "INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,MONEY_DATE,MONEY_INTO_NUMBER,"
        "MONEY_OUT_NUMBER,MONEY_EMPLOYEE_NAME,MONEY_TEXT_FIELD1,MONEY_TEXT_NOTE,STATUS,VERIFY_NAME,CREATE_NAME,"
        "CREATE_DATE,EDIT_NAME,EDIT_DATE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QDate first(2000, 1, 1);
    for (int i = 0; i < entryCount; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
        // Entries come in roughly by date, a few days late now and then.
        const QString date = first.addDays(i / perDay - i % 5).toString(Qt::ISODate);
        const bool audited = i % 3 == 0;
        const QVariantList values{id,
                                  id,
                                  leaves.at(static_cast<int>((i * 7919LL) % leaves.size())),
                                  date,
                                  (i % 1000) * 1.25,
                                  (i % 7) * 3.5,
                                  QStringLiteral("张三"),
                                  i % 1000 == 7 ? QStringLiteral("相似项目付款") : QStringLiteral("办公用品采购摘要"),
                                  QStringLiteral("备注文字"),
                                  audited ? QStringLiteral("已审核") : QStringLiteral("未审核"),
                                  audited ? QStringLiteral("李四") : QString(""),
                                  QStringLiteral("张三"),
                                  date,
                                  QStringLiteral("张三"),
                                  date};
        for (const QVariant &v : values)
            insert.addBindValue(v);
        if (!insert.exec())
            qFatal("cannot fill the journal");
    }
}

void build(const QString &path)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    {
        std::unique_ptr<Database> db = Database::openSqliteFile(part, QStringLiteral("bench-journal-build"), true);
        Installation::createSchema(*db);
        TransactionScope transaction(*db);
        fillEntries(*db, fillCategories(*db));
        transaction.commit();
        db->exec(QStringLiteral("ANALYZE"));
    }
    if (!QFile::rename(part, path))
        qFatal("cannot keep the journal");
}

} // namespace

void printPlan(Database &db, const QString &title, const QString &statement)
{
    std::printf("%s\n  %s\n", qPrintable(title), qPrintable(statement));
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(3).toString()));
}

Database &journal()
{
    static std::unique_ptr<Database> db;
    if (!db) {
        const QString path = cachedPath();
        if (!QFile::exists(path))
            build(path);
        db = Database::openSqliteFile(path, QStringLiteral("bench-journal"));
        qAddPostRoutine([] { db.reset(); });
    }
    return *db;
}

} // namespace BenchCategoryJournal
