#include "framework/ui/editbehaviour.h"

#include "framework/text/editfilter.h"
#include "framework/ui/gblengthvalidator.h"
#include "framework/ui/widgetfunctions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

EditBehaviour::EditBehaviour(QWidget *control, QLineEdit *editor, Rules rules)
    : QObject(control)
    , m_control(control)
    , m_editor(editor)
    , m_rules(rules)
{
    setObjectName(QStringLiteral("EditBehaviour"));
    control->installEventFilter(this);
    if (editor) {
        m_validator = new GbLengthValidator(this);
        editor->setValidator(m_validator);
    }
}

void EditBehaviour::attachAppState(const QWidget *window, AppState *state)
{
    if (EditBehaviour *own = of(window))
        own->setAppState(state);
    for (EditBehaviour *behaviour : window->findChildren<EditBehaviour *>())
        behaviour->setAppState(state);
}

EditBehaviour *EditBehaviour::of(const QWidget *control)
{
    return control ? control->findChild<EditBehaviour *>(QStringLiteral("EditBehaviour"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void EditBehaviour::setColor(quint32 colour)
{
    m_colour = colour;
    m_normal = colour;
    paint(colour);
}

int EditBehaviour::MaxLength() const
{
    return m_validator ? m_validator->maxBytes() : 0;
}

void EditBehaviour::setMaxLength(int bytes)
{
    if (m_validator)
        m_validator->setMaxBytes(bytes);
}

void EditBehaviour::setUpperCase(bool on)
{
    if (m_validator)
        m_validator->setUpperCase(on);
}

QLineEdit *EditBehaviour::editor() const
{
    return qobject_cast<QLineEdit *>(m_editor.data());
}

void EditBehaviour::paint(quint32 colour)
{
    m_colour = colour;
    SetBackground(m_control, ColourOf(colour));
    if (m_editor && m_editor != m_control)
        SetBackground(m_editor, ColourOf(colour));
}

bool EditBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_control && !m_focused)
            enter();
        break;
    case QEvent::FocusOut:
        // A popup of the control's own (a combo box's list) keeps the control entered.
        if (watched == m_control && m_focused && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            leave();
        break;
    case QEvent::KeyPress:
        // The control has the focus; a combo box hands the keys on to its edit itself.
        if (watched == m_control && filterKey(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void EditBehaviour::enter()
{
    m_focused = true;
    if (m_focusColorChange) {
        m_normal = m_colour;
        paint(m_colorOnFocus);
    }
    if (QLineEdit *edit = editor(); m_rules.filters && edit)
        setMaxLength(EditFilter::maxLengthOnEntry(m_editType, MaxLength(), edit->text()));
    if (m_state && InputMethodRules::switchesOnEntry(m_rules.inputMethod))
        InputMethods::current().activate(InputMethodRules::nameOnEntry(*m_state, m_rules.inputMethod, m_editType));
}

void EditBehaviour::leave()
{
    m_focused = false;
    if (m_focusColorChange)
        paint(m_normal);
    if (m_state)
        InputMethodRules::recordOnExit(*m_state, InputMethods::current(), m_editType);
}

bool EditBehaviour::filterKey(QKeyEvent *event)
{
    QLineEdit *edit = editor();
    if (!edit || edit->isReadOnly())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    QChar typed = text.at(0);
    if (m_rules.filters) {
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        switch (EditFilter::check(m_editType, edit->text(), start, int(edit->selectedText().size()), typed)) {
        case EditFilter::Verdict::Refuse:
            return true;
        case EditFilter::Verdict::InsertDecimalPoint:
            typed = QLatin1Char('.');
            break;
        case EditFilter::Verdict::Accept:
            break;
        }
        setMaxLength(EditFilter::maxLengthOnKey(m_editType, MaxLength(), typed));
    }
    if ((fieldAccepts && !fieldAccepts(typed)) || (beforeTyping && !beforeTyping())) {
        QApplication::beep();
        return true;
    }
    if (typed != text.at(0)) {
        edit->insert(QString(typed));
        return true;
    }
    return false;
}
