#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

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

private:
    void rebuildColumns();
    void onCurrentRowChanged(int row);

    DataSet *m_set;
    QVector<int> m_columns;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
};
