#include "framework/ui/tzbsetform.h"

#include "framework/ui/editbehaviour.h"

#include <QAbstractItemView>
#include <QWidget>

TZBSetForm::TZBSetForm(QWidget *window)
    : QObject(window)
    , m_window(window)
{}

void TZBSetForm::prepare()
{
    if (!m_window)
        return;
    const QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->property("tag").toInt() == 100)
            continue;
        if (qobject_cast<QAbstractItemView *>(widget)) {
            widget->setInputMethodHints(Qt::ImhNone);
        } else if (const EditBehaviour *behaviour = EditBehaviour::of(widget)) {
            const bool text = !EditType::isNumeric(behaviour->EditType());
            widget->setAttribute(Qt::WA_InputMethodEnabled, true);
            widget->setInputMethodHints(text ? Qt::ImhNone : Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
        }
    }
}
