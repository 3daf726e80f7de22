#include "framework/query/keyedwriter.h"

#include "framework/query/dataset.h"
#include "framework/query/fieldvalue.h"
#include "framework/sql/database.h"
#include "framework/sql/transactionscope.h"
#include "schema/tables.h"

#include <QSqlQuery>
#include <QSqlRecord>

KeyedWriter::KeyedWriter(Database &database, const DataSet &set, const QString &table, QStringList stamps)
    : m_db(database)
    , m_set(set)
    , m_table(table)
    , m_stamps(std::move(stamps))
{}

void KeyedWriter::requireStatus(const QString &column, const QString &read)
{
    m_statusColumn = column;
    m_readStatus = read;
}

SqlStatement KeyedWriter::guarded(const SqlStatement &conditions) const
{
    SqlStatement s = conditions;
    if (m_statusColumn.isEmpty())
        return s;
    // An empty status may be stored as NULL.
    if (m_readStatus.isEmpty()) {
        s << " AND (" << m_statusColumn << " IS NULL OR " << m_statusColumn << " = '')";
    } else {
        s << " AND " << m_statusColumn << " = ";
        s.text(m_readStatus);
    }
    return s;
}

SqlStatement KeyedWriter::select(const SqlStatement &conditions) const
{
    SqlStatement s(QStringLiteral("SELECT * FROM ") + m_table + QStringLiteral("  WHERE "));
    s << conditions;
    return s;
}

// The data set's fields that are columns of the table (looked-up and calculated fields, and
// the columns of joined tables, are not).
QList<int> KeyedWriter::tableFields() const
{
    const Schema::Table *table = Schema::table(m_table);
    QList<int> out;
    for (int i = 0; i < m_set.fieldCount(); ++i) {
        const DataField &f = m_set.field(i);
        if (f.isData() && (!table || table->column(f.name())))
            out.append(i);
    }
    return out;
}

KeyedWriter::Outcome KeyedWriter::save(const SqlStatement &conditions, bool editing)
{
    m_written.clear();
    TransactionScope transaction(m_db);
    QSqlQuery found = m_db.exec(select(conditions));
    const bool exists = found.next();
    Outcome outcome = Outcome::Saved;
    m_stored = QSqlRecord();
    if (editing) {
        if (!exists)
            return Outcome::Vanished;
        const QSqlRecord stored = found.record();
        found.finish();
        outcome = checkRequired(stored);
        if (outcome == Outcome::Saved)
            outcome = update(conditions, stored);
        // The row as it is now, found by its row id: the update may have changed its key.
        if (outcome == Outcome::Saved && stored.contains(Schema::rowIdColumn())) {
            SqlStatement byId(QStringLiteral("SELECT * FROM ") + m_table + QStringLiteral(" WHERE ") +
                              Schema::rowIdColumn() + QStringLiteral(" = "));
            byId.integer(stored.value(Schema::rowIdColumn()).toLongLong());
            QSqlQuery now = m_db.exec(byId);
            if (now.next())
                m_stored = now.record();
        }
    } else {
        if (exists)
            return Outcome::Duplicate;
        found.finish();
        outcome = insert();
        if (outcome == Outcome::Saved) {
            QSqlQuery again = m_db.exec(select(conditions));
            if (!again.next())
                return Outcome::NotFoundAgain;
            m_stored = again.record();
        }
    }
    if (outcome == Outcome::Saved)
        transaction.commit();
    return outcome;
}

// The value of field i as bound for its column; false (naming the field) when the column cannot
// store it.
bool KeyedWriter::bindable(int i, const RowValues &current, QVariantList &values)
{
    const DataField &f = m_set.field(i);
    QVariant bound;
    if (!FieldValue::storable(f.kind(), current.value(i), &bound)) {
        m_invalidField = f.name();
        return false;
    }
    values.append(bound);
    return true;
}

KeyedWriter::Outcome KeyedWriter::checkRequired(const QSqlRecord &stored)
{
    if (const int column = stored.indexOf(m_statusColumn); !m_statusColumn.isEmpty() && column >= 0) {
        m_storedStatus = stored.value(column).toString();
        if (!FieldValue::same(FieldKind::Text, m_storedStatus, m_readStatus))
            return Outcome::StatusChanged;
    }
    if (!m_wholeRow)
        return Outcome::Saved;
    const RowValues &original = m_set.originalValues();
    for (int i : tableFields()) {
        const DataField &f = m_set.field(i);
        const int column = stored.indexOf(f.name());
        if (column >= 0 && !FieldValue::same(f.kind(), f.fromDatabase(stored.value(column)), original.value(i)))
            return Outcome::ChangedByOthers;
    }
    return Outcome::Saved;
}

KeyedWriter::Outcome KeyedWriter::update(const SqlStatement &conditions, const QSqlRecord &stored)
{
    const RowValues current = m_set.currentValues();
    const RowValues &original = m_set.originalValues();
    QStringList sets;
    QVariantList values;
    for (int i : tableFields()) {
        const DataField &f = m_set.field(i);
        if (FieldValue::same(f.kind(), current.value(i), original.value(i)))
            continue;
        const int column = stored.indexOf(f.name());
        if (column >= 0 && !m_stamps.contains(f.name(), Qt::CaseInsensitive) &&
            !FieldValue::same(f.kind(), f.fromDatabase(stored.value(column)), original.value(i)))
            return Outcome::ChangedByOthers;
        if (!bindable(i, current, values))
            return Outcome::InvalidValue;
        sets.append(f.name() + QStringLiteral(" = ?"));
        m_written.append(f.name());
    }
    if (sets.isEmpty())
        return Outcome::Saved;
    // This save is the row's last edit: its stamps go in even where they equal the remembered
    // ones, over those of another editor who saved meanwhile.
    for (int i : tableFields()) {
        const DataField &f = m_set.field(i);
        if (!m_stamps.contains(f.name(), Qt::CaseInsensitive) || m_written.contains(f.name()))
            continue;
        if (!bindable(i, current, values))
            return Outcome::InvalidValue;
        sets.append(f.name() + QStringLiteral(" = ?"));
        m_written.append(f.name());
    }
    const QString text = QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + m_db.render(guarded(conditions));
    // The row was read in this transaction; an engine that lets others write meanwhile still
    // finds no row here.
    if (m_db.exec(text, values).numRowsAffected() <= 0)
        return Outcome::ChangedByOthers;
    return Outcome::Saved;
}

KeyedWriter::Outcome KeyedWriter::insert()
{
    const RowValues current = m_set.currentValues();
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int i : tableFields()) {
        if (!bindable(i, current, values))
            return Outcome::InvalidValue;
        names.append(m_set.field(i).name());
        marks.append(QStringLiteral("?"));
    }
    m_written = names;
    m_db.exec(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
              values);
    return Outcome::Saved;
}

KeyedWriter::Outcome KeyedWriter::remove(const SqlStatement &conditions)
{
    SqlStatement s(QStringLiteral("DELETE FROM ") + m_table + QStringLiteral("  WHERE "));
    s << guarded(conditions);
    if (m_db.exec(s).numRowsAffected() > 0)
        return Outcome::Saved;
    if (m_statusColumn.isEmpty())
        return Outcome::Vanished;
    // The row may be there with another status.
    QSqlQuery found = m_db.exec(select(conditions));
    if (!found.next())
        return Outcome::Vanished;
    m_storedStatus = found.record().value(m_statusColumn).toString();
    return Outcome::StatusChanged;
}
