#include "framework/system/schemaupgrade.h"

#include "framework/sql/database.h"
#include "framework/sql/sqlstatement.h"
#include "framework/sql/transactionscope.h"
#include "schema/tables.h"

#include <QSqlQuery>

namespace {

bool hasTable(Database &database, const QString &name)
{
    for (const QString &present : database.handle().tables(QSql::Tables)) {
        if (present.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Schema::Spelling spellingOf(const Database &database)
{
    return {database.dialect().blobType(), database.dialect().rowIdType()};
}

QString writeVersionStatement(int version)
{
    return QStringLiteral("INSERT INTO %1 (SCHEMA_VERSION) VALUES (%2)").arg(Schema::versionTable().name).arg(version);
}

} // namespace

int SchemaUpgrade::version(Database &database)
{
    const Schema::Table &table = Schema::versionTable();
    if (!hasTable(database, table.name))
        return 1;
    QSqlQuery query = database.exec(QStringLiteral("SELECT SCHEMA_VERSION FROM ") + table.name);
    if (!query.next())
        return 0;
    bool ok = false;
    const int version = query.value(0).toInt(&ok);
    // A second row would leave the version in doubt.
    return ok && version > 0 && !query.next() ? version : 0;
}

QString SchemaUpgrade::refusal(Database &database)
{
    const int found = version(database);
    if (found <= 0)
        return QStringLiteral("数据库的结构版本不能识别");
    if (found > Schema::layoutVersion)
        return QStringLiteral("数据库的结构版本为 %1，是较新版本的程序建立或升级的，本程序只能使用结构版本 %2 "
                              "及以前的数据库，请使用新版本的程序")
            .arg(found)
            .arg(Schema::layoutVersion);
    return {};
}

void SchemaUpgrade::recordCurrent(Database &database)
{
    database.exec(Schema::createTableStatement(Schema::versionTable(), spellingOf(database)));
    database.exec(writeVersionStatement(Schema::layoutVersion));
}

bool SchemaUpgrade::upgrade(Database &database)
{
    // An unreadable version is refused by the identification; nothing is done to it here.
    const auto needed = [](int found) { return found > 0 && found < Schema::layoutVersion; };
    if (!needed(version(database)))
        return false;
    TransactionScope transaction(database);
    // Read again under the write lock: another workstation starting at the same time may have
    // upgraded the database while this one waited for it.
    const int from = version(database);
    if (!needed(from))
        return false;
    // Each step brings the layout before it to its own; a database takes every step it lacks.
    if (from < 2)
        addRowIds(database);
    if (from < 3)
        offerOldDataAddRight(database);
    if (from < 4)
        updateIndexes(database);
    if (from == 1)
        recordCurrent(database);
    else
        database.exec(QStringLiteral("UPDATE %1 SET SCHEMA_VERSION = %2")
                          .arg(Schema::versionTable().name)
                          .arg(Schema::layoutVersion));
    transaction.commit();
    return true;
}

// Each table is built anew beside the old one, filled from it, and takes its place; its indexes
// go with the old table and are made again.
void SchemaUpgrade::addRowIds(Database &database)
{
    const SqlDialect &dialect = database.dialect();
    for (const Schema::Table &table : Schema::tables()) {
        Schema::Table rebuilt = table;
        rebuilt.name = table.name + QStringLiteral("_REBUILT");
        QStringList columns;
        for (const Schema::Column &column : table.columns)
            columns.append(column.name);
        database.exec(Schema::createTableStatement(rebuilt, spellingOf(database)));
        database.exec(dialect.copyRowsStatement(table.name, rebuilt.name, columns, Schema::rowIdColumn()));
        database.exec(QStringLiteral("DROP TABLE ") + table.name);
        database.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt.name, table.name));
        for (const QString &index : Schema::createIndexStatements(table))
            database.exec(index);
    }
}

void SchemaUpgrade::offerOldDataAddRight(Database &database)
{
    SqlStatement s("UPDATE SYS_PROGRAM_TABLE SET ADD_RIGHT = ");
    s.text(QStringLiteral("是")).append(" WHERE PROGRAM_NAME = ").text(QStringLiteral("过时数据删除"));
    database.exec(s);
}

// Indexes that the layout dropped go, the ones it added are made; the others stay as they are.
void SchemaUpgrade::updateIndexes(Database &database)
{
    for (const QString &index : Schema::retiredIndexes())
        database.exec(QStringLiteral("DROP INDEX IF EXISTS ") + index);
    for (const Schema::Table &table : Schema::tables()) {
        for (const QString &index : Schema::createIndexStatements(table, true))
            database.exec(index);
    }
}
