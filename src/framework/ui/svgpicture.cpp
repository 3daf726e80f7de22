#include "framework/ui/svgpicture.h"

#include <QPainter>
#include <QSvgRenderer>

SvgPicture::SvgPicture(const QString &file, QWidget *parent)
    : QWidget(parent)
    , m_renderer(new QSvgRenderer(file, this))
{
    m_renderer->setAspectRatioMode(Qt::KeepAspectRatio);
}

bool SvgPicture::isValid() const
{
    return m_renderer->isValid();
}

QSize SvgPicture::sizeHint() const
{
    return m_renderer->isValid() ? m_renderer->defaultSize() : QSize(32, 32);
}

void SvgPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&p, rect());
}
