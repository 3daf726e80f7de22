#include "app/ui/splashwindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(370, 229);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // A coarse timer may fire up to 5 % early; the elapsed time decides, the timer only wakes.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!shownLongEnough())
            m_timer.start(int(qMax<qint64>(1, minimumShowMs - m_shown.elapsed())));
    });
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown.isValid()) {
        m_shown.start();
        m_timer.start(minimumShowMs);
    }
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(255, 250, 235));
    sky.setColorAt(1, QColor(214, 232, 250));
    p.fillRect(rect(), sky);
    p.setPen(QPen(QColor(160, 180, 210), 2));
    p.drawRect(rect().adjusted(1, 1, -2, -2));

    // The title as a raised label: a light edge above left, a shadow below right, then the face.
    QFont title(QStringLiteral("SimSun"));
    title.setFamilies(
        {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    title.setPixelSize(29);
    title.setBold(true);
    p.setFont(title);
    const QRect titleBox(0, 50, width(), 50);
    p.setPen(Qt::white);
    p.drawText(titleBox.translated(-1, -1), Qt::AlignCenter, QStringLiteral("daderozo"));
    p.setPen(QColor(90, 0, 0));
    p.drawText(titleBox.translated(2, 2), Qt::AlignCenter, QStringLiteral("daderozo"));
    p.setPen(Qt::red);
    p.drawText(titleBox, Qt::AlignCenter, QStringLiteral("daderozo"));

    QFont line = title;
    line.setPixelSize(12);
    p.setFont(line);
    p.drawText(QRect(0, 150, width(), 20), Qt::AlignCenter, QStringLiteral("单位收支账款管理"));
    p.drawText(QRect(0, 175, width(), 20), Qt::AlignCenter,
               QStringLiteral("版本 %1").arg(QCoreApplication::applicationVersion()));
}
