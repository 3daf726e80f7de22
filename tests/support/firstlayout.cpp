#include "support/firstlayout.h"

#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "schema/tables.h"

namespace FirstLayout {

namespace {

QString typeOf(const Schema::Column &column)
{
    switch (column.type) {
    case Schema::ColumnType::Text:
        return QStringLiteral("VARCHAR(%1) DEFAULT ''").arg(column.width);
    case Schema::ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case Schema::ColumnType::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case Schema::ColumnType::Date:
        return QStringLiteral("DATE");
    case Schema::ColumnType::Blob:
        return QStringLiteral("BLOB");
    }
    return {};
}

// The table definition the installation wrote for the first layout.
QString createStatement(const Schema::Table &table, const QString &name)
{
    QStringList parts;
    for (const Schema::Column &c : table.columns)
        parts << c.name + QLatin1Char(' ') + typeOf(c) + (table.key.contains(c.name) ? " NOT NULL" : "");
    if (!table.key.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(table.key.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(name, parts.join(QStringLiteral(", ")));
}

} // namespace

void downgrade(Database &database)
{
    TransactionScope transaction(database);
    for (const Schema::Table &table : Schema::tables()) {
        QStringList columns;
        for (const Schema::Column &c : table.columns)
            columns << c.name;
        const QString old = table.name + QStringLiteral("_OLD");
        database.exec(createStatement(table, old));
        database.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                          .arg(old, columns.join(QStringLiteral(", ")), table.name, Schema::rowIdColumn()));
        database.exec(QStringLiteral("DROP TABLE ") + table.name);
        database.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(old, table.name));
        for (const QString &index : Schema::createIndexStatements(table))
            database.exec(index);
    }
    database.exec(QStringLiteral("DROP TABLE ") + Schema::versionTable().name);
    transaction.commit();
}

} // namespace FirstLayout
