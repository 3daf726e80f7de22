#include "framework/ui/tzbthread.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TZBThread::~TZBThread()
{
    stop();
}

void TZBThread::start(const QString &caption, int barMaximum)
{
    stop();
    m_stopRequested = false;
    auto *window =
        new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("提示窗口"));
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(caption, window));
    auto *running = new QProgressBar(window);
    running->setRange(0, 0);
    running->setTextVisible(false);
    layout->addWidget(running);
    if (barMaximum > 0) {
        m_bar = new QProgressBar(window);
        m_bar->setRange(0, barMaximum);
        m_bar->setValue(0);
        layout->addWidget(m_bar);
    }
    auto *stopButton = new QPushButton(QStringLiteral("停止"), window);
    QObject::connect(stopButton, &QPushButton::clicked, window, [this] { m_stopRequested = true; });
    layout->addWidget(stopButton, 0, Qt::AlignHCenter);
    window->setFixedWidth(320);
    window->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - window->rect().center());
    m_window = window;
    window->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
}

void TZBThread::setPosition(int position)
{
    if (m_bar)
        m_bar->setValue(position);
    if (m_window)
        QApplication::processEvents();
}

void TZBThread::stop()
{
    if (!m_window)
        return;
    delete m_window;
    QApplication::restoreOverrideCursor();
}
