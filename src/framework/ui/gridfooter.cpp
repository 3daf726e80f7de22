#include "framework/ui/gridfooter.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(QHeaderView *header, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    const auto follow = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, follow);
    connect(header, &QHeaderView::sectionMoved, this, follow);
    connect(header, &QHeaderView::geometriesChanged, this, follow);
    connect(header, &QHeaderView::sectionCountChanged, this, follow);
}

void GridFooter::setCells(const QVector<FooterValues::Cell> &cells)
{
    m_cells = cells;
    update();
}

QRect GridFooter::cellRect(int logical) const
{
    if (logical < 0 || logical >= m_header->count() || m_header->isSectionHidden(logical))
        return {};
    return QRect(m_header->sectionViewportPosition(logical), 0, m_header->sectionSize(logical), height());
}

QSize GridFooter::sizeHint() const
{
    return {0, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor line = palette().color(QPalette::Mid);
    painter.setPen(line);
    painter.drawLine(0, 0, width(), 0);
    for (int logical = 0; logical < m_header->count(); ++logical) {
        const QRect r = cellRect(logical);
        if (r.isEmpty() || r.right() < 0 || r.left() > width())
            continue;
        painter.setPen(line);
        painter.drawLine(r.right(), 0, r.right(), height());
        if (logical >= m_cells.size() || m_cells.at(logical).text.isEmpty())
            continue;
        const FooterValues::Cell &cell = m_cells.at(logical);
        const Qt::Alignment align = (cell.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const QRect text = r.adjusted(3, 1, -4, 0);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(
            text, align,
            fontMetrics().elidedText(cell.text, cell.alignRight ? Qt::ElideLeft : Qt::ElideRight, text.width()));
    }
}
