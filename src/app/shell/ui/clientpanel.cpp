#include "app/shell/ui/clientpanel.h"

#include <QPainter>

ClientPanel::ClientPanel(QWidget *parent)
    : QWidget(parent)
    , m_colour(0, 128, 192)
{}

void ClientPanel::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

bool ClientPanel::loadPicture(const QString &file)
{
    m_picture = QPixmap(file);
    update();
    return !m_picture.isNull();
}

void ClientPanel::clearPicture()
{
    m_picture = QPixmap();
    update();
}

void ClientPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
}
