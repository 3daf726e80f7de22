#pragma once

#include "framework/query/datafield.h"
#include "framework/sql/sqlstatement.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class DataSet;

// Writes the record being edited in a data set to its table's row found by key conditions, in
// one transaction. An edit writes only the columns that changed since editing began, and only
// when the row still holds, in those columns, the values it had when editing began; an insert
// writes every column the table has. A date column takes only a date or nothing, a number
// column only a finite number or nothing. Stamp columns (who edited it, when: the ones stamped in
// this edit) are written with every edit that writes anything, without that comparison: the
// last editor's stamps win. Engine failures raise DatabaseError after the transaction was
// rolled back.
class KeyedWriter
{
public:
    enum class Outcome {
        Saved,
        Vanished,        // editing, deleting: no row answers the conditions any more
        ChangedByOthers, // editing: a changed (or required) column was changed in the table meanwhile
        StatusChanged,   // editing, deleting: the row's status is no longer the one read
        Duplicate,       // adding: a row with the same key exists
        NotFoundAgain,   // adding: the new row cannot be found by its key (rolled back)
        InvalidValue     // a column cannot store its value (invalidField()): not a date, not a number
    };

    KeyedWriter(Database &database, const DataSet &set, const QString &table, QStringList stamps = {});

    // Edits and deletes also require the row to hold read in column (the record's status as the
    // window read it): the statements name it beside the key, and a row that holds another value
    // gives StatusChanged with storedStatus().
    void requireStatus(const QString &column, const QString &read);
    // An edit also requires every column of the row that the data set holds to be as read when
    // editing began (an audit posts only what the auditor saw); else ChangedByOthers.
    void requireWholeRow() { m_wholeRow = true; }

    Outcome save(const SqlStatement &conditions, bool editing);
    // DELETE FROM table  WHERE conditions, in the caller's transaction: Vanished when it deleted
    // no row (another user deleted it or changed one of its key columns).
    Outcome remove(const SqlStatement &conditions);
    // The status the row holds, after StatusChanged.
    const QString &storedStatus() const { return m_storedStatus; }
    // The row as the table holds it after a save (every column, the row id included); empty
    // when it cannot be found by its row id.
    const QSqlRecord &storedRow() const { return m_stored; }
    // The field whose value its column cannot store, after InvalidValue.
    const QString &invalidField() const { return m_invalidField; }

    // The columns written by the last save (for tests and auditing of the writer itself).
    const QStringList &writtenColumns() const { return m_written; }

private:
    SqlStatement select(const SqlStatement &conditions) const;
    // The conditions with the required status added.
    SqlStatement guarded(const SqlStatement &conditions) const;
    QList<int> tableFields() const;
    Outcome checkRequired(const QSqlRecord &stored);
    bool bindable(int field, const RowValues &current, QVariantList &values);
    Outcome update(const SqlStatement &conditions, const QSqlRecord &stored);
    Outcome insert();

    Database &m_db;
    const DataSet &m_set;
    QString m_table;
    QStringList m_stamps;
    QString m_statusColumn;
    QString m_readStatus;
    QString m_storedStatus;
    bool m_wholeRow = false;
    QStringList m_written;
    QSqlRecord m_stored;
    QString m_invalidField;
};
