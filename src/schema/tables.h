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

// The column that every table carries after its own columns: a number the database gives each
// new row and never gives again, not even after the row with the highest number was deleted.
// Rows are paged and summed by it; it is none of the table's own columns (Table::columns does
// not list it), no statement writes it, and no data set shows it.
QString rowIdColumn();
bool isRowIdColumn(const QString &name); // case-insensitive, ignoring a "TABLE." qualifier

// The layout of the tables that a database holds, recorded in versionTable():
//   1  the tables without row ids, keyed by a primary key (a database without versionTable())
//   2  every table with its row id, the keys as unique constraints
//   3  the old-data function offers the add right (its options need it)
//   4  the journal's indexes for its list by date and category and for its footers
constexpr int layoutVersion = 4;
// SYS_SCHEMA_VERSION: one row, the layout version in SCHEMA_VERSION. Not among tables().
const Table &versionTable();

// How the backend spells what engines differ on in a table definition.
struct Spelling
{
    QString blobType;  // BLOB, BYTEA
    QString rowIdType; // the row id's type and constraint, e.g. INTEGER PRIMARY KEY AUTOINCREMENT
};

// CREATE TABLE statement for a table, in SQL that SQLite and PostgreSQL both accept:
// VARCHAR(n) text defaulting to '', INTEGER, DOUBLE PRECISION, DATE (ISO text), the blob type
// and the row id as spelled, and the key as a UNIQUE constraint with its columns NOT NULL.
QString createTableStatement(const Table &table, const Spelling &spelling);
// CREATE INDEX statements for a table's further indexes; ifMissing: CREATE INDEX IF NOT EXISTS.
QStringList createIndexStatements(const Table &table, bool ifMissing = false);
// The names of indexes that earlier layouts had and this one has not.
QStringList retiredIndexes();

} // namespace Schema
