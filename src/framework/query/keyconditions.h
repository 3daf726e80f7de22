#pragma once

#include "framework/query/datafield.h"
#include "framework/query/queryconfig.h"
#include "framework/sql/sqlstatement.h"

#include <QStringList>

#include <optional>

class DataSet;

// The conditions that find a record's row: read from the WHERE part of the window's modify
// statement (pairs such as MONEY_ID = :OLD_MONEY_ID joined by AND or OR) and filled with the
// record's values, each quoted by its field's kind.
class KeyConditions
{
public:
    // The key columns of a modify statement, in order; empty when it has no WHERE part.
    static QStringList columns(const QString &modifySql);
    // The statement with the table named in its first line replaced by table.
    static QString withTable(const QString &statement, const QString &table);
    // The modify, insert and delete statements over every column of a stored table, the row
    // found by the old values of its key columns (joined by AND).
    static TZBUpdateSql updateSql(const QString &table, const QStringList &keys);
    // COLUMN = value AND ... for the values of a row of set. Nothing when a value does not fit
    // its kind (a number field without a number, a date field without a date), when a column is
    // no field of the data set, or when there are no columns.
    static std::optional<SqlStatement> build(const QStringList &columns, const DataSet &set, const RowValues &values);
};
