/*
 * Opens each hierarchy picker as a modal dialog over the owner and returns its choice, or nothing
 * when the dialog is not accepted. Each dialog is made on its first call and kept in a QPointer,
 * so later calls reuse it. OwnedSeams gives a window these pickers and the window selection
 * dialogs only where the caller passed none.
 */
#include "money/ui/dialogpickers.h"

#include "framework/forms/formcontext.h"
#include "framework/ui/windowselectiondialogs.h"

#include "money/ui/tselectdeptform.h"
#include "money/ui/tselectemployeeform.h"
#include "money/ui/tselectmoneytypeform.h"
#include "money/ui/tselectmoneytyperootform.h"

DialogPickers::DialogPickers(Database &db, MessageSink &messages, const AppState &state, QWidget *owner)
    : m_db(db)
    , m_messages(messages)
    , m_state(state)
    , m_owner(owner)
{}

std::optional<PickedNode> DialogPickers::pickMoneyType()
{
    // A QPointer turns null when its form is deleted, so this check also builds a new dialog after
    // one was freed.
    if (!m_moneyType)
        m_moneyType = new TSelectMoneyTypeForm(m_db, m_messages, m_owner);
    // prepare() runs before every exec(), so a reused dialog is set up again before each showing.
    m_moneyType->prepare();
    if (m_moneyType->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_moneyType->picked();
}

std::optional<PickedRootCategory> DialogPickers::pickMoneyTypeRoot()
{
    if (!m_moneyTypeRoot)
        m_moneyTypeRoot = new TSelectMoneyTypeRootForm(m_db, m_messages, m_owner);
    m_moneyTypeRoot->prepare();
    if (m_moneyTypeRoot->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_moneyTypeRoot->picked();
}

std::optional<PickedNode> DialogPickers::pickDept(const QString &startCode, const QString &startName)
{
    if (!m_dept)
        m_dept = new TSelectDeptForm(m_db, m_messages, m_owner);
    m_dept->prepare(startCode, startName);
    if (m_dept->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_dept->picked();
}

std::optional<PickedEmployee> DialogPickers::pickEmployee(bool departmentOnly)
{
    if (!m_employee)
        m_employee = new TSelectEmployeeForm(m_db, m_messages, m_state, m_owner);
    m_employee->prepare(departmentOnly);
    if (m_employee->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_employee->picked();
}

OwnedSeams::OwnedSeams() = default;
OwnedSeams::~OwnedSeams() = default;

void OwnedSeams::fill(const FormContext &context, QWidget *window, HierarchyPickers *&pickers,
                      SelectionDialogs *&dialogs)
{
    // Only a null seam is filled; a pointer handed in is left as is. The owned object lives only
    // as long as this OwnedSeams, so the filled pointer must not outlive it.
    if (!pickers) {
        m_pickers = std::make_unique<DialogPickers>(context.db, context.messages, context.state, window);
        pickers = m_pickers.get();
    }
    if (!dialogs) {
        m_dialogs = std::make_unique<WindowSelectionDialogs>(context, window);
        dialogs = m_dialogs.get();
    }
}
