#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables of the database: every table, its columns in table order with their types and
// widths, and the key columns by which the program finds one row. Nothing here touches a
// database; the installation creates the tables from these definitions and the data sets read
// the column kinds and widths from them.
namespace Schema {

enum class ColumnType { Text, Integer, Float, Date, Blob };

struct Column
{
    QString name;
    ColumnType type;
    int width = 0; // text columns: the maximum length in GB2312 bytes; 0 for other types
};

struct Table
{
    QString name;
    QList<Column> columns;
    QStringList key;            // the key columns, in order
    QList<QStringList> indexes; // further indexes, each a list of columns

    const Column *column(const QString &columnName) const; // case-insensitive; nullptr if none
};

// All tables, in a fixed order.
const QList<Table> &tables();
// The table of that name (case-insensitive), or nullptr.
const Table *table(const QString &name);

// CREATE TABLE statement for a table, in SQL that SQLite and PostgreSQL both accept:
// VARCHAR(n) text defaulting to '', INTEGER, DOUBLE PRECISION, DATE (ISO text), BLOB/BYTEA
// chosen by blobType, and the key as PRIMARY KEY with its columns NOT NULL.
QString createTableStatement(const Table &table, const QString &blobType = QStringLiteral("BLOB"));
// CREATE INDEX statements for a table's further indexes.
QStringList createIndexStatements(const Table &table);

} // namespace Schema
