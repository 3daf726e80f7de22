#pragma once

#include "framework/query/queryhooks.h"
#include "framework/ui/gridcelldelegate.h"

#include <QPointer>
#include <QTableView>

class DataSet;
class DataSetModel;
class MemoFieldWindow;

// The plain grid over a data set: the focus colour, the window's cell attributes, memo cells
// (opening the memo window, editable or not by MemoEditable), picture cells, and amounts in the
// account-book format by the per-column format list. When the data set is a TZBQuery without a
// plain grid the grid becomes its plain grid (disabled while a record is added or edited).
class TZBDBGrid : public QTableView, public TZBQueryGrid
{
    Q_OBJECT
public:
    explicit TZBDBGrid(QWidget *parent = nullptr);
    ~TZBDBGrid() override;

    // The data set shown (not owned).
    void setDataSet(DataSet *set);
    DataSet *dataSet() const;
    DataSetModel *dataSetModel() const { return m_model; }

    // Published.
    void setOnApplyCellAttr(TZBApplyCellAttr hook) { m_delegate->setApplyCellAttr(std::move(hook)); }
    bool MemoEditable = true;
    quint32 ColorOnFocus = 0xF8F7C7;
    bool FocusColorChange = false;
    void setColumnFormats(const QList<TZBColumnFormat> &formats);
    // A field drawn as a memo or picture whatever its kind.
    void setCellKind(const QString &field, GridCellDelegate::CellKind kind);

    // Opens the memo window on a memo or picture cell (what a double click does).
    void openMemo(const QModelIndex &index);
    MemoFieldWindow *memoWindow() const;
    GridCellDelegate *cellDelegate() const { return m_delegate; }

    // TZBQueryGrid.
    void setEditing(bool editing) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<DataSet> m_set;
    DataSetModel *m_model = nullptr;
    GridCellDelegate *m_delegate;
    QPointer<MemoFieldWindow> m_memo;
    QColor m_unfocused;
};
