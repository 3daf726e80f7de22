#pragma once

#include "framework/grid/footervalues.h"

#include <QVector>
#include <QWidget>

class QHeaderView;

// The footer row under a grid's columns: one cell per column of the header, placed and sized as
// the header's sections are (through resizing, moving and horizontal scrolling).
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QHeaderView *header, QWidget *parent);

    // The cells by the header's logical index.
    void setCells(const QVector<FooterValues::Cell> &cells);
    const QVector<FooterValues::Cell> &cells() const { return m_cells; }
    // A cell's area in the footer, by logical index (empty for a hidden section).
    QRect cellRect(int logical) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *m_header;
    QVector<FooterValues::Cell> m_cells;
};
