#include "framework/query/datasetmodel.h"

#include "framework/messages/errorhandler.h"
#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/query/dataset.h"
#include "framework/query/selectshape.h"

#include <QItemSelectionModel>
#include <QLocale>
#include <QTimer>

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(dataSet)
{
    rebuildColumns();
    connect(m_set, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    // A reset leaves the view without a current row; it is put back on the cursor's.
    connect(m_set, &DataSet::resetDone, this, [this] {
        forgetFailures();
        // A statement the window set itself replaces the order sort() gave.
        if (m_set->sql() != m_sortedSql)
            m_sortedSql.clear();
        rebuildColumns();
        endResetModel();
        onCurrentRowChanged(m_set->currentRow());
    });
    connect(m_set, &DataSet::fieldsChanged, this, [this] {
        beginResetModel();
        forgetFailures();
        rebuildColumns();
        endResetModel();
        onCurrentRowChanged(m_set->currentRow());
    });
    connect(m_set, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(m_set, &DataSet::rowInserted, this, [this] {
        m_unreadable.clear();
        endInsertRows();
    });
    // The view moves its current row off a row being removed; the data set places its cursor
    // itself and the view follows afterwards, so that the cursor does not visit the row above.
    connect(m_set, &DataSet::rowAboutToBeRemoved, this, [this](int row) {
        m_syncing = true;
        beginRemoveRows({}, row, row);
    });
    connect(m_set, &DataSet::rowRemoved, this, [this] {
        m_unreadable.clear();
        endRemoveRows();
        m_syncing = false;
    });
    connect(m_set, &DataSet::rowChanged, this, [this](int row) {
        m_unreadable.remove(row);
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_set, &DataSet::stateChanged, this, [this] {
        const int row = m_set->currentRow();
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    });
    connect(m_set, &DataSet::currentRowChanged, this, &DataSetModel::onCurrentRowChanged);
}

void DataSetModel::rebuildColumns()
{
    m_columns.clear();
    for (int i = 0; i < m_set->fieldCount(); ++i) {
        if (m_set->field(i).isVisible())
            m_columns.append(i);
    }
}

int DataSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

int DataSetModel::columnOfField(const QString &name) const
{
    return static_cast<int>(m_columns.indexOf(m_set->fieldIndex(name)));
}

void DataSetModel::bindSelection(QItemSelectionModel *selection)
{
    m_selection = selection;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (m_syncing || !current.isValid())
                    return;
                // The window's after-scroll handler runs inside the move; whatever it throws
                // must not cross the view's frame.
                try {
                    if (!m_set->moveTo(current.row()))
                        onCurrentRowChanged(m_set->currentRow());
                } catch (...) {
                    HandleCurrentError(m_set);
                    onCurrentRowChanged(m_set->currentRow());
                }
            });
    onCurrentRowChanged(m_set->currentRow());
}

void DataSetModel::onCurrentRowChanged(int row)
{
    if (!m_selection || m_syncing)
        return;
    m_syncing = true;
    const int column = qMax(0, m_selection->currentIndex().column());
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        m_selection->setCurrentIndex(index(row, qMin(column, columnCount() - 1)),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_set->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (m_unreadable.contains(index.row()))
        return {};
    QVariant value;
    try {
        value = m_set->valueAt(index.row(), m_columns.at(index.column()));
    } catch (...) {
        // A row is tried once per cell otherwise; the next paint tries it again.
        if (m_unreadable.isEmpty())
            QTimer::singleShot(0, this, [this] { m_unreadable.clear(); });
        m_unreadable.insert(index.row());
        reportOnce(std::current_exception());
        return {};
    }
    // A calculated value that could not be worked out: only its cell is empty.
    if (const std::exception_ptr failed = DataSet::calculationFailure(value)) {
        reportOnce(failed);
        return {};
    }
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::Double)
        return QLocale::c().toString(value.toDouble(), 'f', 2);
    return value;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || !m_set->isEditing() ||
        index.row() != m_set->currentRow())
        return false;
    try {
        m_set->setValue(m_columns.at(index.column()), value);
    } catch (...) {
        HandleCurrentError(m_set);
        return false;
    }
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const DataField &f = m_set->field(m_columns.at(section));
    if (role == Qt::DisplayRole)
        return f.displayLabel();
    if (role == FieldNameRole)
        return f.name();
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_set->isEditing() && index.row() == m_set->currentRow())
        f |= Qt::ItemIsEditable;
    return f;
}

void DataSetModel::forgetFailures()
{
    m_unreadable.clear();
    m_reported.clear();
}

// A box shown from inside a paint event would paint again under it; the report waits for the
// event loop, and a failure that every repaint meets again is reported only the first time.
void DataSetModel::reportOnce(std::exception_ptr error) const
{
    const ErrorPresentation shown = presentError(error);
    const QString cause = shown.warning + QLatin1Char('\n') + shown.error;
    if (m_reported.contains(cause))
        return;
    m_reported.insert(cause);
    QTimer::singleShot(0, this, [set = QPointer<DataSet>(m_set), error] { HandleApplicationError(set, error); });
}

bool DataSetModel::isSortable(int column) const
{
    const int field = fieldOfColumn(column);
    return field >= 0 && m_set->resultColumn(field) >= 0;
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    // Called from the view's header: nothing may cross its frame.
    try {
        applySort(column, order);
    } catch (...) {
        HandleCurrentError(m_set);
    }
}

void DataSetModel::applySort(int column, Qt::SortOrder order)
{
    if (!m_set->isActive() || (column >= 0 && !isSortable(column)))
        return;
    if (m_set->isEditing()) {
        m_set->messages().warning(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        throw SilentAbort();
    }
    if (m_sortedSql.isEmpty() || m_set->sql() != m_sortedSql)
        m_baseSql = m_set->sql();
    const QString statement = column >= 0 ? sortedStatement(column, order) : m_baseSql;
    if (statement.isEmpty() || statement == m_set->sql())
        return;
    reopenOn(statement);
    m_sortedSql = statement == m_baseSql ? QString() : statement;
}

// The column goes by its position in the result: a name may be ambiguous in a join, may not
// exist for a computed column, and is no value the user typed either way. The statement's own
// order follows, so that rows equal in the column keep it.
QString DataSetModel::sortedStatement(int column, Qt::SortOrder order) const
{
    const SelectShape shape(m_baseSql);
    if (!shape.isSelect())
        return {};
    QString terms = QString::number(m_set->resultColumn(fieldOfColumn(column)) + 1);
    if (order == Qt::DescendingOrder)
        terms += QStringLiteral(" DESC");
    const QString own = shape.orderList();
    if (!own.isEmpty())
        terms += QStringLiteral(", ") + own;
    else if (shape.isPageable())
        terms += QStringLiteral(", ") + shape.rowIdTerm(); // the table's order, which a server keeps only when asked
    return shape.withOrder(terms);
}

// Opens the data set on the statement, back on its record where the record keeps its identity
// (a row of the table); when the statement cannot be opened the previous one is opened again,
// and a refused reopening leaves the data set as it was.
void DataSetModel::reopenOn(const QString &statement)
{
    const QString previous = m_set->sql();
    const int row = m_set->currentRow();
    const qint64 id = row >= 0 ? m_set->rowId(row) : 0;
    m_set->setSql(statement);
    try {
        m_set->reopen();
    } catch (...) {
        m_set->setSql(previous);
        if (!m_set->isActive())
            m_set->reopen();
        throw;
    }
    if (id > 0 && m_set->rowOfId(id) >= 0)
        m_set->moveTo(m_set->rowOfId(id));
}
