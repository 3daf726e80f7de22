#include "framework/ui/fieldbinding.h"

#include "framework/messages/errorhandler.h"
#include "framework/query/dataset.h"
#include "framework/ui/editbehaviour.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

FieldBinding::FieldBinding(QWidget *control, Access access, EditBehaviour *behaviour)
    : QObject(control)
    , m_control(control)
    , m_access(std::move(access))
    , m_behaviour(behaviour)
{
    setObjectName(QStringLiteral("FieldBinding"));
    control->installEventFilter(this);
    if (behaviour) {
        behaviour->beforeTyping = [this] { return beginEdit(); };
        behaviour->fieldAccepts = [this](QChar typed) {
            const DataField *f = field();
            return !f || accepts(f->kind(), typed);
        };
    }
    refresh();
}

void FieldBinding::setDataSet(DataSet *set)
{
    m_set = set;
    watch();
    refresh();
}

void FieldBinding::setFieldName(const QString &name)
{
    m_fieldName = name;
    refresh();
}

void FieldBinding::setReadOnlyRule(ReadOnly rule)
{
    m_readOnly = rule;
    refresh();
}

const DataField *FieldBinding::field() const
{
    return m_set && m_set->isActive() && !m_fieldName.isEmpty() ? m_set->findField(m_fieldName) : nullptr;
}

void FieldBinding::watch()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_set)
        return;
    const auto whole = [this] {
        m_modified = false;
        refresh();
    };
    m_connections << connect(m_set, &DataSet::resetDone, this, whole)
                  // An edit starts with the record's values: a change the operator made before
                  // it started (a paste, Backspace, a choice from a list) is what is written.
                  << connect(m_set, &DataSet::stateChanged, this,
                             [this, whole] {
                                 if ((m_modified || m_startingEdit) && m_set->state() == DataSet::State::Edit) {
                                     if (m_access.setReadOnly)
                                         m_access.setReadOnly(!field() || !writable());
                                 } else {
                                     whole();
                                 }
                             })
                  << connect(m_set, &DataSet::currentRowChanged, this, whole)
                  // Another field's change leaves what the operator is typing here alone.
                  << connect(m_set, &DataSet::rowChanged, this, [this] {
                         if (!m_modified)
                             refresh();
                     });
}

bool FieldBinding::writable() const
{
    switch (m_readOnly) {
    case ReadOnly::Always:
        return false;
    case ReadOnly::Never:
        return true;
    case ReadOnly::WhileBrowsing:
        break;
    }
    return m_set && m_set->isEditing();
}

void FieldBinding::refresh()
{
    const DataField *f = field();
    if (m_behaviour && f && f->kind() == FieldKind::Text && f->width() > 0)
        m_behaviour->setMaxLength(f->width());
    m_access.setText(f ? m_set->text(m_fieldName) : QString());
    if (m_access.setReadOnly)
        m_access.setReadOnly(!f || !writable());
}

bool FieldBinding::beginEdit()
{
    if (!field() || m_readOnly == ReadOnly::Always)
        return false;
    if (m_set->isEditing())
        return true;
    // A control that is read-only while browsing never starts an edit of its own.
    if (m_readOnly == ReadOnly::WhileBrowsing)
        return false;
    try {
        const QScopedValueRollback<bool> starting(m_startingEdit, true);
        m_set->editForControl();
    } catch (...) {
        HandleCurrentError(m_control);
        return false;
    }
    return m_set->isEditing();
}

bool FieldBinding::commit()
{
    if (!m_modified || !field())
        return true;
    try {
        if (!m_set->isEditing()) {
            const QScopedValueRollback<bool> starting(m_startingEdit, true);
            m_set->editForControl();
        }
        m_set->setValue(m_fieldName, m_access.text());
        m_modified = false;
        refresh();
        return true;
    } catch (...) {
        HandleCurrentError(m_control);
    }
    if (m_control) {
        QPointer<QWidget> control = m_control;
        const auto selectAll = m_access.selectAll;
        QTimer::singleShot(0, control, [control, selectAll] {
            control->setFocus();
            if (selectAll)
                selectAll();
        });
    }
    return false;
}

void FieldBinding::restore()
{
    m_modified = false;
    refresh();
    if (m_access.selectAll)
        m_access.selectAll();
}

bool FieldBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            commit();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && m_modified) {
            restore();
            return true;
        }
        const bool editingKey =
            key->key() == Qt::Key_Delete || (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier);
        if (editingKey && !beginEdit()) {
            QApplication::beep();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FieldBinding::commitAll(const QWidget *window)
{
    if (!window)
        return true;
    const QList<FieldBinding *> bindings = window->findChildren<FieldBinding *>(QStringLiteral("FieldBinding"));
    return std::all_of(bindings.cbegin(), bindings.cend(), [](FieldBinding *b) { return b->commit(); });
}

bool FieldBinding::accepts(FieldKind kind, QChar typed)
{
    const bool digitOrSign = (typed >= QLatin1Char('0') && typed <= QLatin1Char('9')) || typed == QLatin1Char('+') ||
                             typed == QLatin1Char('-');
    switch (kind) {
    case FieldKind::Integer:
        return digitOrSign;
    case FieldKind::Float:
        return digitOrSign || typed == QLatin1Char('.') || typed == QLatin1Char('e') || typed == QLatin1Char('E');
    case FieldKind::Text:
    case FieldKind::Date:
    case FieldKind::Boolean:
    case FieldKind::Blob:
        break;
    }
    return true;
}
