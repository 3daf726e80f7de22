#include "framework/ui/dialogkeys.h"

#include "framework/ui/editbehaviour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

DialogKeys::DialogKeys(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

void DialogKeys::bind(int key, QAbstractButton *button)
{
    m_buttons.insert(key, button);
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (const auto button = m_buttons.value(key->key()); button) {
        if (button->isVisible() && button->isEnabled())
            button->click();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return enter(QApplication::focusWidget() ? QApplication::focusWidget() : widget);
    return false;
}

bool DialogKeys::enter(QWidget *focus)
{
    if (focus->window() != m_window || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(focus)) {
        button->click();
        return true;
    }
    // A combo box's edit reports to its combo box.
    QWidget *control = focus;
    while (control && control != m_window && !EditBehaviour::of(control))
        control = control->parentWidget();
    if (const EditBehaviour *behaviour = EditBehaviour::of(control); behaviour && behaviour->OnSelect) {
        bool handled = false;
        behaviour->OnSelect(handled);
        if (handled)
            return true;
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    return true;
}
