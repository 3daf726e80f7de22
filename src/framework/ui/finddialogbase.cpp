#include "framework/ui/finddialogbase.h"

#include "framework/ui/findwindow.h"
#include "framework/ui/windowselectiondialogs.h"

FindDialogBase::FindDialogBase(FindCondition::Variant variant, const FormContext &context, QWidget *owner)
    : QObject(owner)
    , m_ownDialogs(std::make_unique<WindowSelectionDialogs>(context, owner))
    , m_window(new FindWindow(variant, context.messages, *m_ownDialogs, context.today, owner))
{}

FindDialogBase::~FindDialogBase()
{
    delete m_window.data();
}

void FindDialogBase::SetFindFields(const TFieldsDataArray &fields)
{
    m_window->setFields(fields);
}

void FindDialogBase::SetRelations(const TFindConnectTypeNameArray &relations)
{
    m_window->setRelations(relations);
}

void FindDialogBase::Clear()
{
    m_window->setFields({});
}

bool FindDialogBase::Execute()
{
    return prepare()->exec() == QDialog::Accepted;
}

bool FindDialogBase::AllData() const
{
    return m_window->allData();
}

void FindDialogBase::setSelectionDialogs(SelectionDialogs &dialogs)
{
    m_window->setSelectionDialogs(dialogs);
}

FindWindow *FindDialogBase::prepare()
{
    m_window->PopupWindow = PopupWindow;
    m_window->SelectSQL = SelectSQL;
    m_window->SqlType = SqlType;
    m_window->setWindowTitle(FindCondition::caption(Caption));
    m_window->setAllDataShown(!AllDataTable.isEmpty());
    prepareWindow();
    m_window->prepare(FieldIndex, ConnectionIndex);
    return m_window;
}
