#include "framework/ui/gridcelldelegate.h"

#include "framework/grid/accountingformat.h"
#include "framework/query/dataset.h"
#include "framework/query/datasetmodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

QColor lineColour(AccountingFormat::Line line)
{
    switch (line) {
    case AccountingFormat::Line::Red:
        return QColor(220, 0, 0);
    case AccountingFormat::Line::Green:
        return QColor(0, 140, 0);
    case AccountingFormat::Line::Grey:
        break;
    }
    return QColor(200, 200, 200);
}

const QColor negativeColour(220, 0, 0);

} // namespace

GridCellDelegate::GridCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void GridCellDelegate::setFormats(const QList<TZBColumnFormat> &formats)
{
    m_boxes.clear();
    for (const TZBColumnFormat &f : formats) {
        if (f.Accounting && f.Boxes > 0)
            m_boxes.insert(f.FieldName.toUpper(), f.Boxes);
    }
}

QString GridCellDelegate::fieldOf(const QModelIndex &index) const
{
    return m_model ? m_model->headerData(index.column(), Qt::Horizontal, DataSetModel::FieldNameRole).toString()
                   : QString();
}

GridCellDelegate::CellKind GridCellDelegate::kindOf(const QModelIndex &index) const
{
    if (!m_model)
        return CellKind::Plain;
    const QString field = fieldOf(index).toUpper();
    if (m_boxes.contains(field))
        return CellKind::Accounting;
    if (!m_memoCells)
        return CellKind::Plain;
    if (const auto kind = m_kinds.constFind(field); kind != m_kinds.constEnd())
        return *kind;
    const int at = m_model->fieldOfColumn(index.column());
    if (at < 0)
        return CellKind::Plain;
    const DataField &f = m_model->dataSet()->field(at);
    if (f.kind() == FieldKind::Blob)
        return CellKind::Picture;
    if (f.kind() == FieldKind::Text && f.isData() && f.width() == 0)
        return CellKind::Memo;
    return CellKind::Plain;
}

QRect GridCellDelegate::buttonRect(const QStyleOptionViewItem &option) const
{
    const int width = option.fontMetrics.horizontalAdvance(QStringLiteral("...")) + 8;
    return QRect(option.rect.right() - width + 1, option.rect.top() + 1, width - 1, option.rect.height() - 2);
}

// The item's background, selection and focus as the style draws them, without its text.
void GridCellDelegate::paintBackground(QPainter *painter, QStyleOptionViewItem &opt) const
{
    opt.text.clear();
    opt.icon = QIcon();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (m_applyCellAttr && m_model) {
        TZBCellAttr attr{opt.font, QColor(), opt.palette.color(QPalette::Text)};
        m_applyCellAttr(*m_model->dataSet(), index.row(), fieldOf(index), attr);
        opt.font = attr.Font;
        opt.fontMetrics = QFontMetrics(attr.Font);
        if (attr.Background.isValid())
            opt.backgroundBrush = attr.Background;
        opt.palette.setColor(QPalette::Text, attr.Foreground);
    }
    switch (kindOf(index)) {
    case CellKind::Plain: {
        // Drawn from the filled option: the base class would fill it again from the index.
        const QWidget *widget = opt.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        break;
    }
    case CellKind::Accounting:
        paintAccounting(painter, opt, index, m_boxes.value(fieldOf(index).toUpper()));
        break;
    case CellKind::Memo:
        paintMemo(painter, opt, index);
        break;
    case CellKind::Picture:
        paintPicture(painter, opt, index);
        break;
    }
}

void GridCellDelegate::paintAccounting(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                       int boxes) const
{
    QStyleOptionViewItem opt = option;
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor text = selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    paintBackground(painter, opt);
    const AccountingFormat::Layout layout = AccountingFormat::layout(index.data(Qt::EditRole), boxes);
    const QRect r = option.rect;
    const int box = option.fontMetrics.horizontalAdvance(QLatin1Char('0')) + 4;
    painter->save();
    painter->setClipRect(r);
    painter->setFont(option.font);
    for (int i = 1; i <= layout.boxes; ++i) {
        const int right = r.right() - (i - 1) * box;
        painter->setPen(lineColour(AccountingFormat::lineRightOf(i)));
        painter->drawLine(right, r.top(), right, r.bottom());
    }
    painter->setPen(layout.negative ? negativeColour : text);
    if (layout.overflow) {
        const QString shown = option.fontMetrics.elidedText(layout.text, Qt::ElideLeft, r.width() - 2);
        painter->drawText(r.adjusted(1, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, shown);
    }
    for (int i = 1; i <= layout.characters.size(); ++i) {
        const QRect cell(r.right() - i * box + 1, r.top(), box - 1, r.height());
        painter->drawText(cell, Qt::AlignCenter, layout.characters.at(i - 1));
    }
    painter->restore();
}

void GridCellDelegate::paintMemo(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    const bool selected = opt.state & QStyle::State_Selected;
    paintBackground(painter, opt);
    const QRect button = buttonRect(option);
    const QRect textArea = option.rect.adjusted(3, 0, -(button.width() + 3), 0);
    // The text up to its first line break, cut at the last character that fits.
    QString text = index.data(Qt::EditRole).toString().section(QLatin1Char('\n'), 0, 0);
    const QFontMetrics &fm = option.fontMetrics;
    while (!text.isEmpty() && fm.horizontalAdvance(text) > textArea.width())
        text.chop(1);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text);
    QStyleOptionButton push;
    push.rect = button;
    push.text = QStringLiteral("...");
    push.state = QStyle::State_Enabled | QStyle::State_Raised;
    push.palette = option.palette;
    push.fontMetrics = fm;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &push, painter, widget);
    painter->restore();
}

void GridCellDelegate::paintPicture(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    paintBackground(painter, opt);
    const QByteArray bytes = index.data(Qt::EditRole).toByteArray();
    if (bytes.isEmpty())
        return;
    const QString key = QStringLiteral("daderozo-picture-%1-%2").arg(qHash(bytes)).arg(bytes.size());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture.loadFromData(bytes);
        QPixmapCache::insert(key, picture);
    }
    if (!picture.isNull())
        painter->drawPixmap(option.rect.adjusted(1, 1, -1, -1), picture);
}

bool GridCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease && kindOf(index) == CellKind::Memo &&
        buttonRect(option).contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        emit memoRequested(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
