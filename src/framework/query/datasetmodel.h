#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QVector>

#include <exception>

class DataSet;
class QItemSelectionModel;

// A table model over a data set for QTableView: one row per record, one column per visible
// field in field order, the field's display label as the header. The record being edited shows
// its edit buffer and is editable through setData; other rows are read-only. Views are told of
// every row, value, state and field change of the data set.
//
// bindSelection() keeps a view's current row and the data set's cursor in step: moving in the
// view moves the cursor (refused while a record is being edited), and moving the cursor moves
// the view.
//
// Nothing thrown while working out a value leaves data(): views call it from their paint
// events. The cell shows empty (a row that cannot be read is tried once in a paint, not once per
// cell, and again in the next paint; a calculated value that could not be worked out empties
// only its own cell), and each distinct failure is reported once, after the paint, through the
// application's error handler; a reset forgets what was reported.
//
// sort() orders the rows by a column of the statement: the data set's statement gets that
// column (by its position in the result) ahead of its own ORDER BY and is opened again, the
// cursor staying on its record where the record can be found again. Column -1 returns to the
// statement's own order. Calculated and looked-up columns cannot be sorted; nothing is sorted
// while a record is being edited. A view that turns header sorting on clears its sort
// indicator first (setSortIndicator(-1, ...)), or it sorts by its first column at once.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The field name of a column, through headerData(section, Qt::Horizontal, FieldNameRole).
    static constexpr int FieldNameRole = Qt::UserRole + 1;

    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_set; }
    // The data set's field shown in a column; -1 when none.
    int fieldOfColumn(int column) const;
    // The column showing a field (by name, ignoring case); -1 when it is hidden or missing.
    int columnOfField(const QString &name) const;

    void bindSelection(QItemSelectionModel *selection);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Whether sort() can order by a column: a column of the statement's result.
    bool isSortable(int column) const;

private:
    void rebuildColumns();
    void onCurrentRowChanged(int row);
    void forgetFailures();
    void reportOnce(std::exception_ptr error) const;
    void applySort(int column, Qt::SortOrder order);
    QString sortedStatement(int column, Qt::SortOrder order) const;
    void reopenOn(const QString &statement);

    DataSet *m_set;
    QVector<int> m_columns;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
    // Rows whose values could not be worked out in this turn of the event loop, and the
    // failures already reported.
    mutable QSet<int> m_unreadable;
    mutable QSet<QString> m_reported;
    // The window's own statement, and the one sort() made of it (empty: not sorted).
    QString m_baseSql;
    QString m_sortedSql;
};
