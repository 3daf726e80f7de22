#include "framework/ui/tzbdatasource.h"

#include "framework/messages/errorhandler.h"
#include "framework/query/dataset.h"
#include "framework/system/appstate.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/tzbcombobox.h"
#include "framework/ui/tzbcomboedit.h"
#include "framework/ui/tzbdbcombobox.h"
#include "framework/ui/tzbdbcomboedit.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbdbgrid.h"
#include "framework/ui/tzbdblookupcombobox.h"
#include "framework/ui/tzbdblookuplistbox.h"
#include "framework/ui/tzbedit.h"
#include "framework/ui/tzbmedit.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/widgetfunctions.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using ButtonStates::Role;
using ControlAppearance::Kind;

namespace {

// Keeps a combo box that Qt cannot make read-only from being changed by the mouse or the keyboard
// while its "readOnly" property is set; moving on with Tab, Enter or a function key still works.
class ReadOnlyGuard final : public QObject
{
public:
    static void guard(QComboBox *combo, bool readOnly)
    {
        combo->setProperty("readOnly", readOnly);
        if (combo->lineEdit())
            combo->lineEdit()->setReadOnly(readOnly);
        for (QObject *child : combo->children()) {
            if (dynamic_cast<ReadOnlyGuard *>(child))
                return;
        }
        combo->installEventFilter(new ReadOnlyGuard(combo));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_combo->property("readOnly").toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool movesOn = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                                 key == Qt::Key_Enter || key == Qt::Key_Escape ||
                                 (key >= Qt::Key_F1 && key <= Qt::Key_F35);
            return !movesOn;
        }
        default:
            return false;
        }
    }

private:
    explicit ReadOnlyGuard(QComboBox *combo)
        : QObject(combo)
        , m_combo(combo)
    {}
    QComboBox *m_combo;
};

// The binding of a data-bound control, or nullptr.
FieldBinding *bindingOf(QWidget *control)
{
    if (auto *c = qobject_cast<TZBDBEdit *>(control))
        return &c->binding();
    if (auto *c = qobject_cast<TZBDBComboEdit *>(control))
        return &c->binding();
    if (auto *c = qobject_cast<TZBDBComboBox *>(control))
        return &c->binding();
    if (auto *c = qobject_cast<TZBDBLookupComboBox *>(control))
        return &c->binding();
    if (auto *c = qobject_cast<TZBDBLookupListBox *>(control))
        return &c->binding();
    return nullptr;
}

// A data-bound control follows the record's state through its binding: the data source tells
// the binding when it may write (read-only in both states, only while browsing, or never). Other
// controls are set for the state now.
void setReadOnly(QWidget *control, bool now, bool whileBrowsing, bool whileEditing)
{
    if (FieldBinding *binding = bindingOf(control)) {
        binding->setReadOnlyRule(whileEditing    ? FieldBinding::ReadOnly::Always
                                 : whileBrowsing ? FieldBinding::ReadOnly::WhileBrowsing
                                                 : FieldBinding::ReadOnly::Never);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(control))
        ReadOnlyGuard::guard(combo, now);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setReadOnly(now);
}

// Normal and focused background of one of the system's controls.
void setColours(QWidget *control, quint32 normal, quint32 focused)
{
    EditBehaviour *behaviour = EditBehaviour::of(control);
    if (!behaviour) {
        SetBackground(control, ColourOf(normal));
        return;
    }
    behaviour->setColorOnFocus(focused);
    behaviour->setColor(normal);
    if (control->hasFocus() && behaviour->FocusColorChange()) {
        behaviour->setColor(focused);
        behaviour->setNormalColour(normal);
    }
}

} // namespace

TZBDataSource::TZBDataSource(QWidget *window, AppState &state)
    : QObject(window)
    , ColorOnFocus(state.FocusColor)
    , m_window(window)
    , m_state(state)
{}

void TZBDataSource::setDataSet(DataSet *set)
{
    if (m_set && m_started)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = set;
    m_started = false;
}

DataSet *TZBDataSource::dataSet() const
{
    return m_set.data();
}

int TZBDataSource::tagOf(const QObject *control)
{
    return control->property("tag").toInt();
}

ControlAppearance::Kind TZBDataSource::kindOf(const QWidget *control)
{
    if (qobject_cast<const TZBNDBGrid *>(control) || qobject_cast<const TZBDBGrid *>(control))
        return Kind::Grid;
    if (qobject_cast<const TZBComboEdit *>(control))
        return Kind::ComboEdit;
    if (qobject_cast<const TZBDBLookupComboBox *>(control) || qobject_cast<const TZBDBLookupListBox *>(control))
        return Kind::LookupBox;
    if (qobject_cast<const TZBComboBox *>(control))
        return Kind::ComboBox;
    if (qobject_cast<const TZBDBEdit *>(control))
        return Kind::DataEdit;
    if (qobject_cast<const TZBEdit *>(control) || qobject_cast<const TZBMEdit *>(control))
        return Kind::Edit;
    return Kind::Other;
}

void TZBDataSource::StartAppearance()
{
    if (m_set && !m_started) {
        connect(m_set, &DataSet::stateChanged, this, &TZBDataSource::guardedApply);
        m_started = true;
    }
    if (m_window)
        EditBehaviour::attachAppState(m_window, &m_state);
    ApplyAppearance();
}

void TZBDataSource::guardedApply()
{
    try {
        ApplyAppearance();
    } catch (...) {
        HandleCurrentError(m_window);
    }
}

ButtonStates::Rights TZBDataSource::rights() const
{
    ButtonStates::Rights r;
    r.add = RightAdd;
    r.edit = RightEdit;
    r.print = RightPrint;
    r.check = RightCheck;
    r.remove = RightDelete;
    return r;
}

void TZBDataSource::ApplyRights()
{
    const DataSet::State state = m_set ? m_set->state() : DataSet::State::Inactive;
    const std::initializer_list<std::pair<QObject *, Role>> buttons{
        {ButtonNew, Role::New},         {ButtonAdd, Role::Add},        {ButtonEdit, Role::Edit},
        {ButtonPrint, Role::Print},     {ButtonCheck, Role::Check},    {ButtonDelete, Role::Delete},
        {ButtonCancel, Role::Cancel},   {ButtonSave, Role::Save},      {ButtonFind, Role::Find},
        {ButtonPrior, Role::Navigate},  {ButtonNext, Role::Navigate},  {ButtonFirst, Role::Navigate},
        {ButtonLast, Role::Navigate},   {ButtonOther, Role::Other},    {Button_Add, Role::Add},
        {Button_New, Role::New},        {Button_Edit, Role::Edit},     {Button_Delete, Role::Delete},
        {Button_Find, Role::Find},      {Button_Print, Role::Print},   {Button_Check, Role::Check},
        {Button_Save, Role::Save},      {Button_Cancel, Role::Cancel}, {Button_Close, Role::Close},
        {Button_Prior, Role::Navigate}, {Button_Next, Role::Navigate}, {Button_First, Role::Navigate},
        {Button_Last, Role::Navigate},  {SpeedButton1, Role::Speed},   {SpeedButton2, Role::Speed},
        {SpeedButton3, Role::Speed},    {SpeedButton4, Role::Speed},   {SpeedButton5, Role::Speed}};
    const ButtonStates::Rights r = rights();
    for (const auto &[button, role] : buttons) {
        if (button)
            button->setProperty("enabled", ButtonStates::enabled(role, state, r));
    }
}

void TZBDataSource::ApplyAppearance()
{
    if (!ActiveColor)
        return;
    ApplyRights();
    const bool browsing = !m_set || !m_set->isEditing();
    if (m_window)
        applyControls(browsing);
    if (OnStateChange)
        OnStateChange(m_set.data());
}

void TZBDataSource::applyControls(bool browsing)
{
    const ControlAppearance::Scope scope = IS_MASTER_CHANGE   ? ControlAppearance::Scope::Master
                                           : IS_DETAIL_CHANGE ? ControlAppearance::Scope::Detail
                                                              : ControlAppearance::Scope::All;
    const QList<QWidget *> controls = m_window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const Kind kind = kindOf(control);
        const int tag = tagOf(control);
        const ControlAppearance::Rule now = ControlAppearance::rule(kind, tag, browsing, scope);
        if (now.changesNothing())
            continue;
        if (now.enabled)
            control->setEnabled(*now.enabled);
        if (now.readOnly) {
            const ControlAppearance::Rule browse = ControlAppearance::rule(kind, tag, true, scope);
            const ControlAppearance::Rule edit = ControlAppearance::rule(kind, tag, false, scope);
            setReadOnly(control, *now.readOnly, browse.readOnly.value_or(false), edit.readOnly.value_or(false));
        }
        if (now.tabStop && !*now.tabStop)
            control->setFocusPolicy(Qt::ClickFocus);
        if (now.colour)
            setColours(control, browsing ? BrowseColor : EditColor, browsing ? BrowseColor : ColorOnFocus);
        if (now.pickEnabled) {
            if (auto *comboEdit = qobject_cast<TZBComboEdit *>(control))
                comboEdit->setButtonEnabled(*now.pickEnabled);
        }
    }
}

void TZBDataSource::setActiveColour(bool on)
{
    ActiveColor = on;
    if (on)
        ApplyAppearance();
}
