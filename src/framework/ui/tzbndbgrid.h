#pragma once

#include "framework/grid/footervalues.h"
#include "framework/grid/gridlayout.h"
#include "framework/query/queryhooks.h"
#include "framework/ui/gridcelldelegate.h"
#include "framework/ui/storedlayout.h"

#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

class DataSet;
class DataSetModel;
class Database;
class GridFooter;

// The list windows' grid: a table over a data set with a footer row under its columns and a
// column layout (widths, order, hidden columns) stored per user, window and grid.
//
// A window sets the layout's key (FormName, LayoutTable, LayoutUser, SaveOrder; the grid's
// object name is its DBGRID_NAME) and the field list, and gives the grid its data set. When the
// data set is a TZBQuery the grid becomes its layout grid: the query has the layout merged into
// its field list before it opens and tells the grid when it opened, so the grid shows the
// field list's titles, widths and footers and restores the user's widths and order. Changes
// the user makes are recorded; SaveLayout() stores them when the window closes (the window's
// binding component calls it). A right click offers to restore the default layout.
//
// Footers: "@Sum" the sum of the field over all rows of the data set (rounded per column,
// two decimals by default), "@Count" the number of rows, any other text as it stands. After an
// opening they are worked out once the rows have been painted; after a save, a cancel or a
// change of rows they are worked out again.
class TZBNDBGrid : public QTableView, public TZBQueryGrid, public StoredLayout
{
    Q_OBJECT
public:
    explicit TZBNDBGrid(QWidget *parent = nullptr);
    ~TZBNDBGrid() override;

    // The data set shown (not owned); a TZBQuery without a layout grid takes this one.
    void setDataSet(DataSet *set);
    DataSet *dataSet() const;
    DataSetModel *dataSetModel() const { return m_model; }

    // Published.
    void setOnApplyCellAttr(TZBApplyCellAttr hook) { m_delegate->setApplyCellAttr(std::move(hook)); }
    quint32 ColorOnFocus = 0xF8F7C7;
    bool SetColWidthChange = false; // width changes are being recorded
    bool FocusColorChange = false;  // take ColorOnFocus as background while focused

    // The layout's key, set before the data set opens.
    QString FormName;
    QString LayoutTable;
    Database *LayoutDatabase = nullptr; // the data set's connection when null
    QString LayoutUser;
    bool SaveOrder = true;

    void SetFieldsData(const TFieldsDataArray &fields);
    const TFieldsDataArray &FieldsData() const { return m_fields; }
    // Columns drawn in the account-book format.
    void setColumnFormats(const QList<TZBColumnFormat> &formats);
    // Rounding of a column's footer sum.
    void setFooterRounding(const QString &field, int decimals, const QString &mode);
    // Sums a window works out itself (exactly, say, where the data set's sum would round per
    // row differently), as texts by upper-case field name; they replace the "@Sum" footers of
    // those fields each time the footer is worked out.
    using FooterSums = std::function<QHash<QString, QString>()>;
    void setFooterSums(FooterSums sums) { m_footerSums = std::move(sums); }

    void LoadLayout();
    void ApplyLayout();
    // Also run by the window's binding component when the window is destroyed.
    void SaveLayout() override;
    void DeleteLayoutColumn(const QString &field);
    void AskRestoreDefaultLayout();
    void RestoreDefaultLayoutAllUsers();

    // The footer text under a field's column (empty when it shows none); values still to be
    // worked out after an opening are worked out first.
    QString footerText(const QString &field);
    // The footer's values are still to be worked out (they follow the first paint).
    bool footerPending() const { return m_footerPending; }
    GridFooter *footer() const { return m_footer; }
    const GridLayout &layout() const { return m_layout; }

    // TZBQueryGrid.
    void readLayout(TFieldsDataArray &fields) override;
    void dataSetOpened() override;
    void layoutStale() override;
    void setEditing(bool editing) override;
    bool showsFooterSums() const override;
    void recalculateFooter() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void syncKey();
    const TFieldsData *itemOf(const QString &field) const;
    QList<GridLayout::Column> shownColumns() const;
    void applyColumns();
    void applyOrder();
    int pixelsFor(int characters) const;
    void placeFooter();
    void scheduleFooter();
    void onSectionResized();
    void onSectionMoved();

    QPointer<DataSet> m_set;
    DataSetModel *m_model = nullptr;
    GridCellDelegate *m_delegate;
    GridFooter *m_footer;
    GridLayout m_layout;
    TFieldsDataArray m_fields;
    QHash<QString, FooterValues::Rounding> m_rounding;
    FooterSums m_footerSums;
    bool m_applied = false;
    bool m_applying = false;
    bool m_footerPending = false;
    bool m_footerAfterPaint = false;
    bool m_placing = false;
    QColor m_unfocused;
};
