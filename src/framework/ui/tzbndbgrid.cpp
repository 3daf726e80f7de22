#include "framework/ui/tzbndbgrid.h"

#include "framework/messages/errorhandler.h"
#include "framework/query/datasetmodel.h"
#include "framework/query/tzbquery.h"
#include "framework/ui/gridfooter.h"
#include "framework/ui/widgetfunctions.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

namespace {

// The width of a column without one of its own, in characters.
int defaultCharacters(const DataField &field)
{
    switch (field.kind()) {
    case FieldKind::Float:
        return 13;
    case FieldKind::Integer:
    case FieldKind::Date:
        return 10;
    case FieldKind::Boolean:
        return 4;
    case FieldKind::Text:
    case FieldKind::Blob:
        break;
    }
    return field.width() > 0 ? qBound(4, field.width(), 40) : 20;
}

} // namespace

TZBNDBGrid::TZBNDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new GridCellDelegate(this))
    , m_footer(new GridFooter(horizontalHeader(), this))
{
    setItemDelegate(m_delegate);
    QHeaderView *header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    // Narrow enough for the user to hide a column by narrowing it.
    header->setMinimumSectionSize(2);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_footer->hide();
    connect(header, &QHeaderView::sectionResized, this, &TZBNDBGrid::onSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &TZBNDBGrid::onSectionMoved);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

TZBNDBGrid::~TZBNDBGrid()
{
    if (auto *query = qobject_cast<TZBQuery *>(m_set.data()); query && query->DBNGride == this)
        query->DBNGride = nullptr;
}

DataSet *TZBNDBGrid::dataSet() const
{
    return m_set.data();
}

void TZBNDBGrid::setDataSet(DataSet *set)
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
        // Rows added, removed or posted change the footer; values typed into the record being
        // edited do not until it is saved.
        connect(set, &DataSet::rowInserted, this, &TZBNDBGrid::scheduleFooter);
        connect(set, &DataSet::rowRemoved, this, &TZBNDBGrid::scheduleFooter);
        connect(set, &DataSet::rowChanged, this, [this] {
            if (m_set && !m_set->isEditing())
                scheduleFooter();
        });
        if (auto *query = qobject_cast<TZBQuery *>(set)) {
            if (!query->DBNGride)
                query->DBNGride = this;
        } else {
            // A plain data set tells no grid that it opened.
            connect(set, &DataSet::resetDone, this, [this] {
                if (m_set && m_set->isActive())
                    dataSetOpened();
            });
        }
    } else {
        setModel(nullptr);
    }
    delete oldSelection;
    m_delegate->setDataSetModel(m_model);
    if (set && set->isActive())
        dataSetOpened();
}

void TZBNDBGrid::SetFieldsData(const TFieldsDataArray &fields)
{
    m_fields = fields;
}

void TZBNDBGrid::setColumnFormats(const QList<TZBColumnFormat> &formats)
{
    m_delegate->setFormats(formats);
    viewport()->update();
}

void TZBNDBGrid::setFooterRounding(const QString &field, int decimals, const QString &mode)
{
    m_rounding.insert(field.toUpper(), {decimals, mode});
}

void TZBNDBGrid::syncKey()
{
    m_layout.FormName = FormName;
    m_layout.LayoutTable = LayoutTable;
    m_layout.LayoutUser = LayoutUser;
    m_layout.GridName = objectName();
    m_layout.SaveOrder = SaveOrder;
    // The layout tables live beside the data set's table unless the window names another
    // connection; the layout's messages go where the data set's go.
    m_layout.setDatabase(LayoutDatabase ? LayoutDatabase
                                        : (m_set && m_set->hasDatabase() ? &m_set->database() : nullptr));
    m_layout.setMessageSink(m_set && m_set->hasMessageSink() ? &m_set->messages() : nullptr);
}

const TFieldsData *TZBNDBGrid::itemOf(const QString &field) const
{
    for (const TFieldsData &item : m_fields) {
        if (item.FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

// ---- the layout ----

void TZBNDBGrid::LoadLayout()
{
    syncKey();
    m_layout.load();
}

void TZBNDBGrid::readLayout(TFieldsDataArray &fields)
{
    syncKey();
    m_layout.merge(fields);
    m_fields = fields;
}

void TZBNDBGrid::dataSetOpened()
{
    m_applied = false;
    ApplyLayout();
}

void TZBNDBGrid::layoutStale()
{
    m_applied = false;
}

void TZBNDBGrid::ApplyLayout()
{
    if (m_applied) {
        m_applied = false;
        return;
    }
    if (!m_set || !m_set->isActive() || !m_model || m_model->columnCount() < 2)
        return;
    m_applying = true;
    SetColWidthChange = false;
    syncKey();
    if (m_layout.entries().isEmpty() && !m_layout.defaultsRestored())
        m_layout.load(true);
    applyColumns();
    applyOrder();
    // The sums over every row take a pass over the table each: the rows are painted first,
    // the footer's values follow once they have been.
    m_footer->setCells(QVector<FooterValues::Cell>(m_model->columnCount()));
    m_footerPending = true;
    m_footerAfterPaint = true;
    viewport()->update();
    const bool footers = std::any_of(m_fields.cbegin(), m_fields.cend(),
                                     [](const TFieldsData &item) { return !item.FooterKind.isEmpty(); });
    m_footer->setVisible(footers);
    placeFooter();
    m_applying = false;
    SetColWidthChange = true;
    m_applied = true;
}

void TZBNDBGrid::applyColumns()
{
    bool relabelled = false;
    for (int i = 0; i < m_set->fieldCount(); ++i) {
        DataField &f = m_set->field(i);
        const TFieldsData *item = itemOf(f.name());
        if (item && f.displayLabel() != item->DisplayName) {
            f.setDisplayLabel(item->DisplayName);
            relabelled = true;
        }
    }
    if (relabelled)
        m_set->notifyFieldsChanged();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const DataField &f = m_set->field(m_model->fieldOfColumn(column));
        const TFieldsData *item = itemOf(f.name());
        if (item && (item->DisplayWidth == -1 || item->DisplayWidth == -2)) {
            setColumnHidden(column, true);
            continue;
        }
        setColumnHidden(column, false);
        int width = pixelsFor(f.displayWidth() > 0 ? f.displayWidth() : defaultCharacters(f));
        const QString footerKind = item ? item->FooterKind : QString();
        const GridLayout::Entry *saved = m_layout.entry(f.name());
        switch (m_layout.savedWidth(f.name(), footerKind)) {
        case GridLayout::SavedWidth::None:
            break;
        case GridLayout::SavedWidth::Width:
            width = saved->width;
            break;
        case GridLayout::SavedWidth::Narrowed:
            width = qMax(saved->width, horizontalHeader()->minimumSectionSize());
            break;
        case GridLayout::SavedWidth::Hidden:
            width = 0;
            setColumnHidden(column, true);
            break;
        }
        if (width > 0)
            setColumnWidth(column, width);
    }
}

// The columns in the field list's order, then, with SaveOrder, the user's order over it.
// A width in characters as the grid's font draws digits, with the cell's margins.
int TZBNDBGrid::pixelsFor(int characters) const
{
    return characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
}

// The columns in the field list's order, then, with SaveOrder, the user's order over it.
void TZBNDBGrid::applyOrder()
{
    QHeaderView *header = horizontalHeader();
    int next = 0;
    for (const TFieldsData &item : std::as_const(m_fields)) {
        const int column = m_model->columnOfField(item.FieldName);
        if (column >= 0)
            header->moveSection(header->visualIndex(column), next++);
    }
    if (!SaveOrder)
        return;
    const int last = header->count() - 1;
    for (const QString &field : m_layout.fieldsByOrder()) {
        const int column = m_model->columnOfField(field);
        if (column < 0)
            continue;
        header->moveSection(header->visualIndex(column), qBound(0, m_layout.entry(field)->order, last));
    }
}

QList<GridLayout::Column> TZBNDBGrid::shownColumns() const
{
    QList<GridLayout::Column> columns;
    const QHeaderView *header = horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        columns.append({m_model->headerData(logical, Qt::Horizontal, DataSetModel::FieldNameRole).toString(),
                        header->sectionSize(logical), header->visualIndex(logical)});
    }
    return columns;
}

void TZBNDBGrid::onSectionResized()
{
    if (m_applying || !SetColWidthChange || !m_set || !m_set->isActive() || !m_model)
        return;
    m_layout.recordResize(shownColumns());
}

void TZBNDBGrid::onSectionMoved()
{
    if (m_applying || !SaveOrder || !SetColWidthChange || !m_set || !m_set->isActive() || !m_model)
        return;
    m_layout.recordMove(shownColumns());
}

void TZBNDBGrid::SaveLayout()
{
    syncKey();
    m_layout.save();
}

void TZBNDBGrid::DeleteLayoutColumn(const QString &field)
{
    syncKey();
    m_layout.deleteColumn(field);
}

void TZBNDBGrid::AskRestoreDefaultLayout()
{
    syncKey();
    m_layout.askRestoreDefaults();
}

void TZBNDBGrid::RestoreDefaultLayoutAllUsers()
{
    syncKey();
    if (m_layout.restoreDefaultsAllUsers())
        m_applied = false;
}

void TZBNDBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    try {
        AskRestoreDefaultLayout();
    } catch (...) {
        HandleCurrentError(this);
    }
}

// ---- the footer ----

bool TZBNDBGrid::showsFooterSums() const
{
    return std::any_of(m_fields.cbegin(), m_fields.cend(),
                       [](const TFieldsData &item) { return item.FooterKind == QLatin1String("@Sum"); });
}

void TZBNDBGrid::scheduleFooter()
{
    if (m_footerPending)
        return;
    m_footerPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_footerPending)
            recalculateFooter();
    });
}

void TZBNDBGrid::recalculateFooter()
{
    m_footerPending = false;
    if (!m_model || !m_set)
        return;
    QVector<FooterValues::Cell> cells(m_model->columnCount());
    try {
        const QHash<QString, QString> own =
            m_footerSums && m_set->isActive() ? m_footerSums() : QHash<QString, QString>();
        for (int column = 0; column < cells.size(); ++column) {
            const QString field = m_model->headerData(column, Qt::Horizontal, DataSetModel::FieldNameRole).toString();
            const TFieldsData *item = itemOf(field);
            if (!item)
                continue;
            const auto sum = own.constFind(field.toUpper());
            if (sum != own.cend() && item->FooterKind == QLatin1String("@Sum"))
                cells[column] = {FooterValues::Cell::Kind::Sum, *sum, true};
            else
                cells[column] = FooterValues::footer(*item, *m_set, m_rounding.value(field.toUpper()));
        }
    } catch (...) {
        HandleCurrentError(this);
    }
    m_footer->setCells(cells);
}

QString TZBNDBGrid::footerText(const QString &field)
{
    if (m_footerPending)
        recalculateFooter();
    const int column = m_model ? m_model->columnOfField(field) : -1;
    return column >= 0 && column < m_footer->cells().size() ? m_footer->cells().at(column).text : QString();
}

void TZBNDBGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!m_footerAfterPaint)
        return;
    m_footerAfterPaint = false;
    QTimer::singleShot(0, this, [this] {
        if (m_footerPending)
            recalculateFooter();
    });
}

void TZBNDBGrid::resizeEvent(QResizeEvent *event)
{
    // The footer's margins resize the rows' area, which comes here too: the table view would lay
    // itself out anew and put its own margins back over the footer's.
    if (m_placing) {
        QAbstractScrollArea::resizeEvent(event);
        return;
    }
    QTableView::resizeEvent(event);
}

void TZBNDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
}

// The footer takes the bottom of the viewport's area, between the rows and the horizontal
// scroll bar. The table view sets the viewport's margins itself, so they are put back here.
void TZBNDBGrid::placeFooter()
{
    if (m_placing)
        return;
    m_placing = true;
    const int height = m_footer->isHidden() ? 0 : m_footer->sizeHint().height();
    QMargins margins = viewportMargins();
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_placing = false;
}

// ---- editing and focus ----

void TZBNDBGrid::setEditing(bool editing)
{
    if (property("tag").toInt() != 1)
        setEnabled(!editing);
}

void TZBNDBGrid::focusInEvent(QFocusEvent *event)
{
    if (FocusColorChange)
        PaintFocusBase(this, ColorOnFocus, m_unfocused);
    QTableView::focusInEvent(event);
}

void TZBNDBGrid::focusOutEvent(QFocusEvent *event)
{
    if (FocusColorChange)
        RestoreFocusBase(this, m_unfocused);
    QTableView::focusOutEvent(event);
}
