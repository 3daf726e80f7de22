#pragma once

#include "framework/query/datasetmodel.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class DataSet;

// A cell's look, which the window may change before the cell is drawn (OnApplyCellAttr).
// An invalid background leaves the grid's own.
struct TZBCellAttr
{
    QFont Font;
    QColor Background;
    QColor Foreground;
};
using TZBApplyCellAttr = std::function<void(DataSet &set, int row, const QString &field, TZBCellAttr &attr)>;

// One column of a grid's format list: drawn in the account-book format in that many digit boxes.
struct TZBColumnFormat
{
    QString FieldName;
    bool Accounting = false;
    int Boxes = 0;
};

// Draws the cells of the framework's grids: the window's cell attributes, amounts in
// account-book digit boxes, memo cells (their text cut to fit and a "..." button) and picture
// cells (the picture stretched to the cell). A click on a memo cell's button asks for the memo
// window (memoRequested).
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class CellKind { Plain, Memo, Picture, Accounting };

    explicit GridCellDelegate(QObject *parent = nullptr);

    void setDataSetModel(DataSetModel *model) { m_model = model; }
    void setApplyCellAttr(TZBApplyCellAttr hook) { m_applyCellAttr = std::move(hook); }
    void setFormats(const QList<TZBColumnFormat> &formats);
    // Memo and picture cells (off: every cell is drawn as plain text).
    void setMemoCells(bool on) { m_memoCells = on; }
    // A field drawn as a memo or a picture regardless of its kind (by default binary fields are
    // pictures and text fields without a width limit memos).
    void setCellKind(const QString &field, CellKind kind) { m_kinds.insert(field.toUpper(), kind); }

    CellKind kindOf(const QModelIndex &index) const;
    QString fieldOf(const QModelIndex &index) const;
    // The area of a memo cell's "..." button.
    QRect buttonRect(const QStyleOptionViewItem &option) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void memoRequested(const QModelIndex &index);

private:
    void paintBackground(QPainter *painter, QStyleOptionViewItem &opt) const;
    void paintAccounting(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index, int boxes) const;
    void paintMemo(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index) const;
    void paintPicture(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index) const;

    QPointer<DataSetModel> m_model;
    TZBApplyCellAttr m_applyCellAttr;
    QHash<QString, int> m_boxes; // field (upper case) -> digit boxes
    QHash<QString, CellKind> m_kinds;
    bool m_memoCells = false;
};
