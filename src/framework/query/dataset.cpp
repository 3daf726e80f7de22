#include "framework/query/dataset.h"

#include "framework/query/fieldvalue.h"
#include "framework/query/keyconditions.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/sqlstatement.h"
#include "schema/tables.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>

#include <stdexcept>

namespace {

FieldKind kindOf(Schema::ColumnType type)
{
    switch (type) {
    case Schema::ColumnType::Text:
        return FieldKind::Text;
    case Schema::ColumnType::Integer:
        return FieldKind::Integer;
    case Schema::ColumnType::Float:
        return FieldKind::Float;
    case Schema::ColumnType::Date:
        return FieldKind::Date;
    case Schema::ColumnType::Blob:
        return FieldKind::Blob;
    }
    return FieldKind::Text;
}

FieldKind kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldKind::Integer;
    case QMetaType::Double:
        return FieldKind::Float;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldKind::Date;
    default:
        return FieldKind::Text;
    }
}

// The column's definition: in the base table first, then in any table that has it.
const Schema::Column *schemaColumn(const QString &baseTable, const QString &name)
{
    if (const Schema::Table *table = Schema::table(baseTable)) {
        if (const Schema::Column *column = table->column(name))
            return column;
    }
    for (const Schema::Table &table : Schema::tables()) {
        if (const Schema::Column *column = table.column(name))
            return column;
    }
    return nullptr;
}

// A calculated value whose calculator threw. It stays in its cell, so that one row's bad data
// neither hides the other values of its row and of the rows read with it nor stops the data set
// from opening, and a view can still report why the cell is empty.
struct CalculationFailure
{
    std::exception_ptr error;
};

QVariant withoutFailure(const QVariant &value)
{
    return DataSet::calculationFailure(value) ? QVariant() : value;
}

} // namespace

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{}

DataSet::~DataSet() = default;

Database &DataSet::database() const
{
    if (!m_database)
        throw std::logic_error("data set " + objectName().toStdString() + ": no connection given");
    return *m_database;
}

MessageSink &DataSet::messages() const
{
    if (!m_messages)
        throw std::logic_error("data set " + objectName().toStdString() + ": no message sink given");
    return *m_messages;
}

DataField &DataSet::addCalculatedField(const QString &name, FieldKind kind, DataField::Calculator calculator,
                                       const QString &sumExpression)
{
    DataField &field = m_declared.emplace_back(name, kind, 0, FieldRole::Calculated);
    field.setCalculator(std::move(calculator));
    field.setSumExpression(sumExpression);
    return field;
}

DataField &DataSet::addLookupField(const QString &name, FieldKind kind, int width, const QString &keyField,
                                   const QString &statement)
{
    DataField &field = m_declared.emplace_back(name, kind, width, FieldRole::Lookup);
    field.setLookup(keyField, statement);
    return field;
}

void DataSet::open()
{
    if (isActive())
        return;
    Database &db = database();
    const QString statement = statementText();
    auto shape = std::make_unique<SelectShape>(statement);
    emit aboutToReset();
    try {
        if (!openPaged(db, *shape))
            openWhole(db, statement, *shape);
        m_shape = std::move(shape);
        m_current = m_store.count() > 0 ? 0 : -1;
        m_currentValues = rowValues(m_current);
    } catch (...) {
        m_current = -1;
        m_fields.clear();
        m_store.clear();
        m_shape.reset();
        emit resetDone();
        throw;
    }
    m_state = State::Browse;
    emit resetDone();
    emit stateChanged();
    emit currentRowChanged(m_current);
    onAfterOpen();
    if (m_afterOpen)
        m_afterOpen(*this);
    fireAfterScroll();
}

// Reads the row ids of a pageable statement in order; false when the statement is not pageable
// or its id statement cannot run (a comment ending its column list, say).
bool DataSet::openPaged(Database &db, const SelectShape &shape)
{
    if (!shape.isPageable())
        return false;
    QVector<qint64> ids;
    try {
        QSqlQuery keys = db.exec(shape.keyStatement());
        while (keys.next())
            ids.append(keys.value(0).toLongLong());
        // The fields are typed from a row, as when reading whole: a computed column has no
        // declared type, only the type of its values.
        buildFields(db.exec(shape.pageStatement(ids.mid(0, 1))).record(), shape.baseTable());
    } catch (const DatabaseError &) {
        return false;
    }
    loadLookups();
    m_store.reset(std::move(ids), [this](const QVector<qint64> &wanted) { return fetchRows(wanted); });
    return true;
}

void DataSet::openWhole(Database &db, const QString &statement, const SelectShape &shape)
{
    QSqlQuery query = db.exec(statement);
    buildFields(query.record(), shape.baseTable());
    loadLookups();
    m_store.reset({}, nullptr);
    while (query.next())
        m_store.insert(m_store.count(), rowFromQuery(query));
}

// The statement with its parameters replaced by quoted values. Literals, quoted names and
// comments are read as the engine reads them and left as they stand: a value placed there would
// be read by the engine as statement text once it ended the comment or the name.
QString DataSet::statementText() const
{
    if (m_parameters.isEmpty())
        return m_sql;
    static const QRegularExpression token(
        QStringLiteral("'(?:[^']++|'')*+(?:'|$)|\"(?:[^\"]++|\"\")*+(?:\"|$)|`[^`]*+(?:`|$)|\\[[^\\]]*+(?:\\]|$)|"
                       "--[^\\n]*+|/\\*(?:[^*]++|\\*(?!/))*+(?:\\*/|$)|:([A-Za-z_][A-Za-z0-9_]*)"));
    SqlStatement out;
    qsizetype last = 0;
    for (auto it = token.globalMatch(m_sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto value = m_parameters.constFind(m.captured(1).toUpper());
        if (m.captured(1).isEmpty() || value == m_parameters.constEnd())
            continue;
        out << m_sql.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        switch (value->typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            out.integer(value->toLongLong());
            break;
        case QMetaType::Double:
            out.number(value->toDouble());
            break;
        case QMetaType::QDate:
            out.date(value->toDate());
            break;
        default:
            out.text(value->toString());
        }
    }
    out << m_sql.mid(last);
    return database().render(out);
}

void DataSet::reopen()
{
    close();
    open();
}

void DataSet::close()
{
    if (!isActive())
        return;
    emit aboutToReset();
    m_state = State::Inactive;
    m_store.clear();
    m_fields.clear();
    m_resultColumn.clear();
    m_lookups.clear();
    m_shape.reset();
    m_current = -1;
    m_currentValues.clear();
    m_buffer.clear();
    m_original.clear();
    emit resetDone();
    emit stateChanged();
}

// The row ids of the tables (the one a page is read by among them) are no fields.
void DataSet::buildFields(const QSqlRecord &record, const QString &baseTable)
{
    m_fields.clear();
    m_resultColumn.clear();
    for (int i = 0; i < record.count(); ++i) {
        if (Schema::isRowIdColumn(record.fieldName(i)))
            continue;
        QString name = record.fieldName(i).toUpper();
        if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
            name = name.mid(dot + 1);
        // A second column of the same name (a join over tables sharing a column) gets a suffix.
        for (int n = 1; fieldIndex(name) >= 0; ++n)
            name = record.fieldName(i).toUpper() + QLatin1Char('_') + QString::number(n);
        const Schema::Column *column = schemaColumn(baseTable, name);
        if (column)
            m_fields.emplace_back(name, kindOf(column->type), column->width);
        else
            m_fields.emplace_back(name, kindOf(record.field(i).metaType()));
        m_resultColumn.append(i);
    }
    for (const DataField &declared : m_declared) {
        if (fieldIndex(declared.name()) >= 0)
            continue;
        m_fields.push_back(declared);
        m_resultColumn.append(-1);
    }
}

void DataSet::loadLookups()
{
    m_lookups.clear();
    for (int i = 0; i < fieldCount(); ++i) {
        const DataField &f = m_fields.at(i);
        if (f.role() != FieldRole::Lookup || f.lookupStatement().isEmpty())
            continue;
        QHash<QString, QVariant> &map = m_lookups[i];
        QSqlQuery query = database().exec(f.lookupStatement());
        while (query.next())
            map.insert(query.value(0).toString(), f.fromDatabase(query.value(1)));
    }
}

RowValues DataSet::rowFromQuery(const QSqlQuery &query) const
{
    RowValues row(fieldCount());
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_resultColumn.at(i) >= 0)
            row[i] = m_fields.at(i).fromDatabase(query.value(m_resultColumn.at(i)));
    }
    complete(row);
    return row;
}

QHash<qint64, RowValues> DataSet::fetchRows(const QVector<qint64> &ids) const
{
    QHash<qint64, RowValues> rows;
    if (ids.isEmpty() || !m_shape)
        return rows;
    QSqlQuery query = database().exec(m_shape->pageStatement(ids));
    const int idColumn = query.record().count() - 1;
    while (query.next())
        rows.insert(query.value(idColumn).toLongLong(), rowFromQuery(query));
    return rows;
}

// Fills the looked-up and calculated fields of a row; changedColumn limits the look-ups to the
// fields keyed by that column (-1: all).
void DataSet::complete(RowValues &row, int changedColumn) const
{
    if (row.size() != fieldCount())
        return;
    for (int i = 0; i < fieldCount(); ++i) {
        const DataField &f = m_fields.at(i);
        if (f.role() != FieldRole::Lookup)
            continue;
        const int key = fieldIndex(f.lookupKeyField());
        if (key < 0 || (changedColumn >= 0 && changedColumn != key))
            continue;
        row[i] = m_lookups.value(i).value(row.at(key).toString());
    }
    for (int i = 0; i < fieldCount(); ++i) {
        const DataField &f = m_fields.at(i);
        if (f.role() != FieldRole::Calculated || !f.calculator())
            continue;
        try {
            row[i] = f.calculator()(*this, row);
        } catch (...) {
            row[i] = QVariant::fromValue(CalculationFailure{std::current_exception()});
        }
    }
}

std::exception_ptr DataSet::calculationFailure(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<CalculationFailure>() ? value.value<CalculationFailure>().error
                                                                         : nullptr;
}

DataField *DataSet::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i >= 0 ? &m_fields.at(i) : nullptr;
}

const DataField *DataSet::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i >= 0 ? &m_fields.at(i) : nullptr;
}

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields.at(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The values of a row, every field present (a row that vanished reads as empty).
RowValues DataSet::rowValues(int row)
{
    RowValues values = row >= 0 ? m_store.row(row) : RowValues();
    if (values.size() != fieldCount())
        values = RowValues(fieldCount());
    return values;
}

void DataSet::loadCurrent()
{
    m_currentValues = rowValues(m_current);
}

bool DataSet::moveTo(int row)
{
    if (!isActive() || isEditing() || row < 0 || row >= recordCount())
        return false;
    if (row == m_current)
        return true;
    // Read first: when the row cannot be read the cursor stays where it was.
    m_currentValues = rowValues(row);
    m_current = row;
    emit currentRowChanged(m_current);
    fireAfterScroll();
    return true;
}

void DataSet::fireAfterScroll()
{
    onAfterScroll();
    if (m_afterScroll)
        m_afterScroll(*this);
}

void DataSet::fireUpdateError(const DatabaseError &error)
{
    if (m_onUpdateError)
        m_onUpdateError(*this, error);
    onUpdateError(error);
}

QVariant DataSet::value(int column) const
{
    if (column < 0 || column >= fieldCount())
        return {};
    return withoutFailure(isEditing() ? m_buffer.value(column) : m_currentValues.value(column));
}

QVariant DataSet::value(const QString &name) const
{
    return value(fieldIndex(name));
}

void DataSet::setValue(const QString &name, const QVariant &value)
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw std::logic_error("no field " + name.toStdString());
    setValue(column, value);
}

void DataSet::setValue(int column, const QVariant &value)
{
    if (!isEditing())
        throw std::logic_error("the data set is not being edited");
    m_buffer[column] = m_fields.at(column).fitted(value);
    complete(m_buffer, column);
    emit rowChanged(m_current);
}

QVariant DataSet::valueAt(int row, int column)
{
    if (row == m_current)
        return (isEditing() ? m_buffer : m_currentValues).value(column);
    return m_store.row(row).value(column);
}

RowValues DataSet::currentValues() const
{
    return isEditing() ? m_buffer : m_currentValues;
}

QVariant DataSet::valueIn(const RowValues &row, const QString &name) const
{
    return withoutFailure(row.value(fieldIndex(name)));
}

void DataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void DataSet::append()
{
    if (!isActive())
        throw std::logic_error("the data set is not open");
    if (isEditing())
        return;
    onBeforeInsert();
    if (m_beforeInsert)
        m_beforeInsert(*this);
    RowValues blank(fieldCount());
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields.at(i).kind() == FieldKind::Text && m_fields.at(i).isData())
            blank[i] = QString();
    }
    complete(blank);
    const int row = m_store.count();
    emit rowAboutToBeInserted(row);
    m_store.insert(row, blank);
    emit rowInserted(row);
    m_current = row;
    m_currentValues = blank;
    m_buffer = blank;
    m_original.clear();
    setState(State::Insert);
    emit currentRowChanged(m_current);
}

void DataSet::edit()
{
    if (!isActive())
        throw std::logic_error("the data set is not open");
    if (isEditing() || isEmpty())
        return;
    onBeforeEdit();
    if (m_beforeEdit)
        m_beforeEdit(*this);
    m_buffer = m_currentValues;
    m_original = m_currentValues;
    setState(State::Edit);
}

void DataSet::post(bool runBeforePost)
{
    if (!isEditing())
        return;
    if (runBeforePost) {
        onBeforePost();
        if (m_beforePost)
            m_beforePost(*this);
        // A handler that posted or cancelled the record itself has ended the edit.
        if (!isEditing())
            return;
    }
    // Posted values take the form values read from the database have (numbers typed as text
    // become numbers), so that the row shows what was stored; what is looked up by or calculated
    // from such a field follows.
    for (int i = 0; i < fieldCount(); ++i) {
        const DataField &f = m_fields.at(i);
        if (!f.isData() || f.kind() == FieldKind::Text)
            continue;
        const QVariant typed = m_buffer.at(i);
        m_buffer[i] = f.fromDatabase(FieldValue::forBinding(f.kind(), typed));
        if (m_buffer.at(i) != typed || m_buffer.at(i).typeId() != typed.typeId())
            complete(m_buffer, i);
    }
    m_store.put(m_current, m_buffer);
    m_currentValues = m_buffer;
    m_buffer.clear();
    m_original.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    m_buffer.clear();
    m_original.clear();
    setState(State::Browse);
    if (inserting) {
        removeCurrent();
        return;
    }
    emit rowChanged(m_current);
}

void DataSet::removeRow(int row)
{
    if (row < 0 || row >= recordCount() || (isEditing() && row == m_current))
        return;
    const bool current = row == m_current;
    emit rowAboutToBeRemoved(row);
    m_store.remove(row);
    if (current) {
        m_current = qMin(row, m_store.count() - 1);
        try {
            loadCurrent();
        } catch (const DatabaseError &) {
            // The row is gone either way; its neighbour shows empty until it can be read.
            m_currentValues = RowValues(fieldCount());
        }
    } else if (row < m_current) {
        --m_current;
    }
    emit rowRemoved(row);
    if (current || row <= m_current)
        emit currentRowChanged(m_current);
    if (current)
        fireAfterScroll();
}

void DataSet::replaceRow(int row, const RowValues &values)
{
    if (row < 0 || row >= recordCount() || (isEditing() && row == m_current) || values.size() != fieldCount())
        return;
    m_store.put(row, values);
    if (row == m_current)
        m_currentValues = values;
    emit rowChanged(row);
}

void DataSet::refreshCurrent()
{
    if (m_current < 0 || isEditing())
        return;
    m_store.dropCache();
    if (!m_store.forget(m_current))
        rereadHeld(m_current);
    loadCurrent();
    emit rowChanged(m_current);
}

void DataSet::showStored(const QString &table, const QSqlRecord &stored)
{
    if (m_current < 0 || isEditing() || stored.isEmpty())
        return;
    const RowValues values = withStored(m_currentValues, stored);
    const int idColumn = stored.indexOf(Schema::rowIdColumn());
    const qint64 id = idColumn >= 0 ? stored.value(idColumn).toLongLong() : 0;
    const bool paged = m_store.fetches() && m_shape && m_shape->baseTable().compare(table, Qt::CaseInsensitive) == 0;
    try {
        if (id > 0 && paged) {
            m_store.rebind(m_current, id);
            loadCurrent();
        } else {
            m_store.put(m_current, values);
            m_currentValues = values;
        }
    } catch (const DatabaseError &) {
        m_store.put(m_current, values);
        m_currentValues = values;
    }
    emit rowChanged(m_current);
}

void DataSet::rereadHeld(int row)
{
    const Schema::Table *table = m_shape ? Schema::table(m_shape->baseTable()) : nullptr;
    if (!table || table->key.isEmpty())
        return;
    const RowValues values = m_store.row(row);
    const std::optional<SqlStatement> conditions = KeyConditions::build(table->key, *this, values);
    if (!conditions)
        return;
    SqlStatement statement(QStringLiteral("SELECT * FROM ") + table->name + QStringLiteral(" WHERE "));
    statement << *conditions;
    QSqlQuery query = database().exec(statement);
    m_store.put(row, query.next() ? withStored(values, query.record()) : RowValues(fieldCount()));
}

RowValues DataSet::withStored(RowValues values, const QSqlRecord &stored) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        const DataField &f = m_fields.at(i);
        const int column = stored.indexOf(f.name());
        if (f.isData() && column >= 0)
            values[i] = f.fromDatabase(stored.value(column));
    }
    complete(values);
    return values;
}

// The rows shown are summed, no more and no fewer: rows held here (new ones, posted ones, all
// rows of a statement read whole) by their values, the others by their ids in the database, so
// that rows the table does not hold count and rows added by others since opening do not.
QVariant DataSet::sum(const QString &fieldName) const
{
    const int column = fieldIndex(fieldName);
    if (column < 0 || !m_shape)
        return {};
    const DataField &f = m_fields.at(column);
    const QString expression = f.isData() ? f.name() : f.sumExpression();
    if (expression.isEmpty())
        return {};
    if (!f.isData() && !f.calculator()) {
        // Without a calculator the rows hold no value of the field: only the statement sums it.
        QSqlQuery query = database().exec(m_shape->sumStatement(expression));
        return query.next() ? query.value(0).toDouble() : 0.0;
    }
    double total = 0;
    QVector<qint64> stored;
    for (int row = 0; row < m_store.count(); ++row) {
        if (const RowValues *values = m_store.held(row)) {
            double number = 0;
            if (FieldValue::readNumber(DecimalText::valueText(values->value(column)), &number))
                total += number;
        } else {
            stored.append(m_store.idAt(row));
        }
    }
    QStringList statementColumns;
    for (const DataField &field : m_fields) {
        if (field.isData())
            statementColumns << field.name();
    }
    for (const QString &statement : m_shape->sumStatements(expression, stored, statementColumns)) {
        QSqlQuery query = database().exec(statement);
        total += query.next() ? query.value(0).toDouble() : 0.0;
    }
    return total;
}
