#include "framework/ui/tzbchild.h"

#include "framework/messages/messagesink.h"
#include "framework/query/dataset.h"
#include "framework/system/childplacement.h"
#include "framework/ui/childnotice.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/storedlayout.h"
#include "framework/ui/widgetfunctions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <stdexcept>

namespace {

const char *const kBindingProperty = "daderozo_tzbchild";

int tagOf(const QObject *object)
{
    return object->property("tag").toInt();
}

bool isMemo(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// A grid, or a cell editor inside one: the arrows belong to the grid while a cell is edited too.
bool isGrid(const QWidget *widget)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(widget))
            return true;
    }
    return false;
}

// The next (or previous) control of window in tab order that takes the focus.
void moveFocus(QWidget *window, QWidget *from, bool forward)
{
    QWidget *w = from;
    for (int steps = 0; steps < 10000; ++steps) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
            !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// The one application-wide key preview of the bound windows: each key press reaches the
// binding of the focused control's window before the control.
class ChildKeyFilter : public QObject
{
public:
    static void ensureInstalled()
    {
        static QPointer<ChildKeyFilter> filter;
        if (!filter && qApp) {
            filter = new ChildKeyFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // Key presses travel up to the parents when ignored; the binding sees each press once,
        // on its way to the focused control.
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        if (focus ? widget != focus : !widget->isWindow())
            return false;
        TZBChild *binding = TZBChild::of(widget);
        return binding && binding->isRegistered() && binding->previewKey(static_cast<QKeyEvent *>(event));
    }

private:
    using QObject::QObject;
};

} // namespace

TZBChild::TZBChild(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    if (!window)
        throw std::invalid_argument("TZBChild needs its window");
    if (window->property(kBindingProperty).isValid())
        throw std::logic_error("TZBChild控件只能有一个");
    window->setProperty(kBindingProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

TZBChild::~TZBChild()
{
    if (m_window)
        m_window->setProperty(kBindingProperty, QVariant());
}

TZBChild *TZBChild::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    return qobject_cast<TZBChild *>(widget->window()->property(kBindingProperty).value<QObject *>());
}

QWidget *TZBChild::mainWindow() const
{
    if (m_main)
        return m_main;
    return m_window ? m_window->parentWidget() : nullptr;
}

QString TZBChild::chineseFontFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

void TZBChild::Attach()
{
    m_registered = true;
    m_window->installEventFilter(this);
    ChildKeyFilter::ensureInstalled();
    applyAppearance();
}

void TZBChild::post(int kind)
{
    ChildNoticeEvent::post(mainWindow(), static_cast<ChildNoticeEvent::Kind>(kind), m_window);
}

QWidget *TZBChild::Show(int topLimit)
{
    try {
        QWidget *main = mainWindow();
        const QSize size = m_window->frameGeometry().size();
        const QPoint offset = ChildPlacement::place(main ? main->frameGeometry().height() : 0, main ? main->width() : 0,
                                                    size.width(), size.height(), tagOf(m_window));
        if (m_registered)
            post(static_cast<int>(ChildNoticeEvent::Kind::Show));
        if (!m_window->isVisible()) {
            if (topLimit != 1 && !NotTopShow && !(m_window->windowFlags() & Qt::WindowStaysOnTopHint))
                m_window->setWindowFlag(Qt::WindowStaysOnTopHint);
            m_window->show();
        }
        m_window->move((main ? main->geometry().topLeft() : QPoint()) + offset);
        return m_window;
    } catch (...) {
        if (m_registered)
            post(static_cast<int>(ChildNoticeEvent::Kind::Close));
        return nullptr;
    }
}

bool TZBChild::previewKey(QKeyEvent *event)
{
    bool used = false;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QWidget *focus = QApplication::focusWidget();
    if (EnterMove && Options != 0 && plain && focus && focus->window() == m_window) {
        const bool enterMoves = enter && (Options & 1);
        const bool downMoves = key == Qt::Key_Down && (Options & 2);
        const bool upMoves = key == Qt::Key_Up && (Options & 2);
        if (enterMoves || downMoves) {
            if (downMoves && (isGrid(focus) || isMemo(focus))) {
                // the grid or memo moves within itself
            } else if (enterMoves && isMemo(focus)) {
                // a memo keeps Enter for its new lines
            } else {
                used = true;
                QWidget *control = focus;
                while (control && control != m_window && !EditBehaviour::of(control))
                    control = control->parentWidget();
                bool handled = false;
                if (enterMoves) {
                    if (const EditBehaviour *behaviour = EditBehaviour::of(control); behaviour && behaviour->OnSelect)
                        behaviour->OnSelect(handled);
                }
                if (!handled)
                    moveFocus(m_window, focus, true);
            }
        } else if (upMoves && !isGrid(focus) && !isMemo(focus)) {
            used = true;
            moveFocus(m_window, focus, false);
        }
    }
    if (OnKeyDown && OnKeyDown(event))
        used = true;
    return used;
}

bool TZBChild::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        return m_inClose ? false : closeQuery(static_cast<QCloseEvent *>(event));
    case QEvent::Show:
        if (!m_firstShowDone) {
            m_firstShowDone = true;
            if (OnShow)
                OnShow();
        }
        return false;
    case QEvent::WindowStateChange:
        windowStateChanged();
        return false;
    case QEvent::DeferredDelete:
        Destroying();
        return false;
    default:
        return false;
    }
}

bool TZBChild::closeQuery(QCloseEvent *event)
{
    const QList<DataSet *> dataSets = m_window->findChildren<DataSet *>();
    for (const DataSet *dataSet : dataSets) {
        if (tagOf(dataSet) == 0 && dataSet->isEditing()) {
            MessageSink::current().warning(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            event->ignore();
            return true;
        }
    }
    if (OnCloseQuery && !OnCloseQuery()) {
        event->ignore();
        return true;
    }
    // The window's own closeEvent has its say too.
    m_inClose = true;
    event->accept();
    QCoreApplication::sendEvent(m_window, event);
    m_inClose = false;
    if (event->isAccepted() && m_registered) {
        post(static_cast<int>(ChildNoticeEvent::Kind::Close));
        m_registered = false;
    }
    return true;
}

void TZBChild::windowStateChanged()
{
    if (!m_registered)
        return;
    const bool minimised = m_window->windowState() & Qt::WindowMinimized;
    if (minimised && !m_minimised) {
        m_minimised = true;
        post(static_cast<int>(ChildNoticeEvent::Kind::Hide));
    } else if (!minimised && m_minimised) {
        m_minimised = false;
        post(static_cast<int>(ChildNoticeEvent::Kind::Show));
    } else if (!minimised && (m_window->windowState() & Qt::WindowMaximized)) {
        post(static_cast<int>(ChildNoticeEvent::Kind::Show));
    }
}

void TZBChild::Destroying()
{
    if (m_destroyed || !m_window)
        return;
    m_destroyed = true;
    const QList<DataSet *> dataSets = m_window->findChildren<DataSet *>();
    for (DataSet *dataSet : dataSets)
        dataSet->close();
    const QList<QObject *> objects = m_window->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (auto *layout = dynamic_cast<StoredLayout *>(object))
            layout->SaveLayout();
    }
    if (OnDestroy)
        OnDestroy();
}

void TZBChild::applyAppearance()
{
    const auto useFonts = [](QWidget *widget, bool keepSize) {
        QFont font = widget->font();
        font.setFamily(chineseFontFamily());
        if (!keepSize)
            font.setPointSize(9);
        widget->setFont(font);
    };
    const QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const int tag = tagOf(widget);
        if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            SetBackground(view, ColourOf(Color));
            view->viewport()->setCursor(Qt::PointingHandCursor);
            if (tag == 100) {
                view->setSelectionBehavior(QAbstractItemView::SelectRows);
            } else {
                useFonts(view, false);
            }
        } else if (EditBehaviour *behaviour = EditBehaviour::of(widget)) {
            quint32 normal = Color;
            quint32 focused = Color;
            if (tag == 3) {
                normal = focused = LabelColor;
            } else if (tag == 100) {
                normal = EditColor;
                focused = ColorOnFocus;
            }
            behaviour->setNormalColour(normal);
            behaviour->setColorOnFocus(focused);
            behaviour->setColor(normal);
            useFonts(widget, tag == 10);
        } else if (qobject_cast<QLabel *>(widget) && tag == 0) {
            useFonts(widget, false);
        }
    }
}
