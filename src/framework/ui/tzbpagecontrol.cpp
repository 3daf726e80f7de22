#include "framework/ui/tzbpagecontrol.h"

#include "framework/forms/pageguard.h"
#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/widgetfunctions.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTabBar>
#include <QWheelEvent>

TZBPageControl::TZBPageControl(MessageSink &messages, QWidget *parent)
    : QTabWidget(parent)
    , m_messages(messages)
{
    tabBar()->setCursor(Qt::PointingHandCursor);
    tabBar()->installEventFilter(this);
}

void TZBPageControl::setColor(quint32 colour)
{
    m_color = colour;
    m_colorSet = true;
    for (int i = 0; i < count(); ++i)
        paintPage(widget(i));
}

void TZBPageControl::paintPage(QWidget *page) const
{
    if (!page || !m_colorSet)
        return;
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ColourOf(m_color));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

void TZBPageControl::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    paintPage(widget(index));
}

bool TZBPageControl::mayChangeTo(int to)
{
    const int from = currentIndex();
    if (to < 0 || to >= count() || to == from)
        return true;
    QList<const DataSet *> guarded;
    for (const QPointer<TZBDataSource> &source :
         {DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7}) {
        if (source)
            guarded.append(source->dataSet());
    }
    const QString refusal = PageGuard::refusal(guarded, QyMaster.data(), from);
    if (!refusal.isEmpty()) {
        m_messages.warning(refusal);
        return false;
    }
    return !OnChanging || OnChanging(from, to);
}

int TZBPageControl::pageForKey(const QKeyEvent *event, bool inTabBar) const
{
    const int from = currentIndex();
    const int last = count() - 1;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const auto wrap = [&](int page) { return page < 0 ? last : page > last ? 0 : page; };
    switch (event->key()) {
    case Qt::Key_Tab:
        return ctrl ? wrap(from + 1) : -1;
    case Qt::Key_Backtab:
        return ctrl ? wrap(from - 1) : -1;
    case Qt::Key_PageDown:
        return ctrl ? qMin(from + 1, last) : -1;
    case Qt::Key_PageUp:
        return ctrl ? qMax(from - 1, 0) : -1;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return inTabBar ? qMax(from - 1, 0) : -1;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return inTabBar ? qMin(from + 1, last) : -1;
    case Qt::Key_Home:
        return inTabBar ? 0 : -1;
    case Qt::Key_End:
        return inTabBar ? last : -1;
    default:
        return -1;
    }
}

void TZBPageControl::keyPressEvent(QKeyEvent *event)
{
    const int to = pageForKey(event, false);
    if (to >= 0 && !mayChangeTo(to)) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

bool TZBPageControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != tabBar())
        return QTabWidget::eventFilter(watched, event);
    int to = -1;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            to = tabBar()->tabAt(mouse->position().toPoint());
        break;
    }
    case QEvent::KeyPress:
        to = pageForKey(static_cast<QKeyEvent *>(event), true);
        break;
    case QEvent::Shortcut: {
        // A caption's mnemonic (Alt+letter) turns to its page through the tab bar.
        const QKeySequence key = static_cast<QShortcutEvent *>(event)->key();
        for (int i = 0; i < count() && to < 0; ++i) {
            if (tabBar()->isTabEnabled(i) && QKeySequence::mnemonic(tabText(i)) == key)
                to = i;
        }
        break;
    }
    case QEvent::Wheel: {
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        const int amount = delta.y() != 0 ? delta.y() : delta.x();
        // A touch pad's start and end of scrolling come without a delta: they turn no page.
        if (amount != 0)
            to = qBound(0, currentIndex() + (amount > 0 ? -1 : 1), count() - 1);
        break;
    }
    default:
        break;
    }
    return to >= 0 && !mayChangeTo(to);
}
