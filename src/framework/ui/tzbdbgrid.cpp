#include "framework/ui/tzbdbgrid.h"

#include "framework/query/datasetmodel.h"
#include "framework/query/tzbquery.h"
#include "framework/ui/memofieldwindow.h"
#include "framework/ui/widgetfunctions.h"

#include <QHeaderView>
#include <QMouseEvent>

TZBDBGrid::TZBDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new GridCellDelegate(this))
{
    m_delegate->setMemoCells(true);
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(m_delegate, &GridCellDelegate::memoRequested, this, &TZBDBGrid::openMemo);
}

TZBDBGrid::~TZBDBGrid()
{
    if (auto *query = qobject_cast<TZBQuery *>(m_set.data()); query && query->DBGride == this)
        query->DBGride = nullptr;
}

DataSet *TZBDBGrid::dataSet() const
{
    return m_set.data();
}

void TZBDBGrid::setDataSet(DataSet *set)
{
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    QItemSelectionModel *oldSelection = selectionModel();
    delete m_model;
    m_model = nullptr;
    m_set = set;
    if (set) {
        m_model = new DataSetModel(set, this);
        setModel(m_model);
        m_model->bindSelection(selectionModel());
        // A grid that outlives its data set shows nothing rather than a data set that is gone.
        connect(set, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
        if (auto *query = qobject_cast<TZBQuery *>(set); query && !query->DBGride)
            query->DBGride = this;
    } else {
        setModel(nullptr);
    }
    delete oldSelection;
    m_delegate->setDataSetModel(m_model);
}

void TZBDBGrid::setColumnFormats(const QList<TZBColumnFormat> &formats)
{
    m_delegate->setFormats(formats);
    viewport()->update();
}

void TZBDBGrid::setCellKind(const QString &field, GridCellDelegate::CellKind kind)
{
    m_delegate->setCellKind(field, kind);
    viewport()->update();
}

void TZBDBGrid::openMemo(const QModelIndex &index)
{
    const GridCellDelegate::CellKind kind = m_delegate->kindOf(index);
    if (!m_set || (kind != GridCellDelegate::CellKind::Memo && kind != GridCellDelegate::CellKind::Picture))
        return;
    // The window shows the current record's field: the cell's row becomes current first.
    setCurrentIndex(index);
    if (m_set->currentRow() != index.row())
        return;
    if (!m_memo)
        m_memo = new MemoFieldWindow(this);
    m_memo->showField(m_set, m_delegate->fieldOf(index), m_model->headerData(index.column(), Qt::Horizontal).toString(),
                      kind == GridCellDelegate::CellKind::Picture, MemoEditable);
}

MemoFieldWindow *TZBDBGrid::memoWindow() const
{
    return m_memo.data();
}

void TZBDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const GridCellDelegate::CellKind kind = m_delegate->kindOf(index);
    if (event->button() == Qt::LeftButton &&
        (kind == GridCellDelegate::CellKind::Memo || kind == GridCellDelegate::CellKind::Picture)) {
        openMemo(index);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void TZBDBGrid::setEditing(bool editing)
{
    if (property("tag").toInt() != 1)
        setEnabled(!editing);
}

void TZBDBGrid::focusInEvent(QFocusEvent *event)
{
    if (FocusColorChange)
        PaintFocusBase(this, ColorOnFocus, m_unfocused);
    QTableView::focusInEvent(event);
}

void TZBDBGrid::focusOutEvent(QFocusEvent *event)
{
    if (FocusColorChange)
        RestoreFocusBase(this, m_unfocused);
    QTableView::focusOutEvent(event);
}
