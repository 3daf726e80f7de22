#include "framework/ui/tzb3dlabel.h"

#include <QPainter>
#include <QStyle>

TZB3DLabel::TZB3DLabel(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    resize(66, 18);
}

void TZB3DLabel::setLightColor(const QColor &colour)
{
    m_light = colour;
    update();
}

void TZB3DLabel::setDarkColor(const QColor &colour)
{
    m_dark = colour;
    update();
}

void TZB3DLabel::setDrawType(TDrawType type)
{
    m_drawType = type;
    update();
}

void TZB3DLabel::setShadowIndent(int indent)
{
    m_shadowIndent = indent;
    update();
}

QList<TZB3DLabel::Drawing> TZB3DLabel::drawingsBefore() const
{
    const QPoint upLeft(-1, -1);
    const QPoint downRight(1, 1);
    switch (m_drawType) {
    case TDrawType::dtNone:
        return {};
    case TDrawType::dtShadow:
        // A negative indent leaves the shadow in place and moves the caption instead.
        return {{m_shadowIndent >= 0 ? QPoint(m_shadowIndent, m_shadowIndent) : QPoint(), m_dark}};
    case TDrawType::dtLightRaised:
        return {{upLeft, m_light}};
    case TDrawType::dtHeavyRaised:
        return {{upLeft, m_light}, {downRight, m_dark}};
    case TDrawType::dtLightInsert:
        return {{downRight, m_light}};
    case TDrawType::dtHeavyInsert:
        return {{downRight, m_light}, {upLeft, m_dark}};
    }
    return {};
}

QPoint TZB3DLabel::captionOffset() const
{
    if (m_drawType == TDrawType::dtShadow && m_shadowIndent < 0)
        return {-m_shadowIndent, -m_shadowIndent};
    return {};
}

void TZB3DLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect box = contentsRect();
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    if (!isEnabled()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(box, flags, text());
        return;
    }
    for (const Drawing &d : drawingsBefore()) {
        p.setPen(d.colour);
        p.drawText(box.translated(d.offset), flags, text());
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(box.translated(captionOffset()), flags, text());
}
