#include "framework/ui/tzbdform.h"

#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbdatasource.h"

#include <QAction>
#include <QVBoxLayout>

TZBDForm::TZBDForm(const FormContext &context, QWidget *owner)
    : TZBAppForm(context, owner)
    , Query(new TZBQuery(this))
    , DS(new TZBDataSource(this, context.state))
    , ClientPanel(new QWidget(this))
    , m_commands(std::make_unique<RecordCommands>(context, RecordCommands::Shape::Function))
{
    Query->setObjectName(QStringLiteral("Query"));
    Query->setStatusEditValue(QStringLiteral("未审核"));
    Query->SqlType = context.state.SqlType;
    Query->setDatabaseName(QStringLiteral("ZBCashDataBase"));
    Query->setDatabase(&context.db);
    Query->setMessageSink(&context.messages);
    Query->ZBDS = DS;
    DS->setObjectName(QStringLiteral("DS"));
    DS->setDataSet(Query);
    DS->ButtonAdd = AddButton;
    DS->ButtonEdit = EditButton;
    DS->ButtonDelete = DeleteButton;
    DS->ButtonSave = SaveButton;
    DS->ButtonCancel = CancelButton;
    DS->ButtonFind = FindButton;
    DS->ButtonPrint = PrintButton;
    DS->ButtonCheck = ConfirmButton;
    DS->ButtonFirst = FirstButton;
    DS->ButtonPrior = PriorButton;
    DS->ButtonNext = NextButton;
    DS->ButtonLast = LastButton;
    m_commands->setQuery(Query);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    formLayout()->addWidget(ClientPanel, 1);
    ConfirmButton->setVisible(false);
    setMinimumSize(758, 500);
    setMaximumSize(760, 505);
    resize(758, 500);
}

TZBDForm::~TZBDForm() = default;

void TZBDForm::FormShow()
{
    TZBAppForm::FormShow();
    readRights();
    for (QAction *button : {AddButton, EditButton, DeleteButton})
        button->setEnabled(WindowRights.add);
    PrintButton->setEnabled(WindowRights.print);
    ConfirmButton->setEnabled(WindowRights.verify);
    PrepareQuery(*Query);
    ApplyDataSourceRights(*DS);
    DS->StartAppearance();
}

void TZBDForm::AddClick()
{
    m_commands->add();
}

void TZBDForm::EditClick()
{
    m_commands->edit();
}

void TZBDForm::DeleteClick()
{
    m_commands->remove();
}

void TZBDForm::SaveClick()
{
    TZBAppForm::SaveClick();
    m_commands->save();
}

void TZBDForm::CancelClick()
{
    m_commands->cancel();
}

void TZBDForm::ConfirmClick()
{
    m_commands->confirm();
    setConfirming(m_commands->mode() == RecordCommands::Mode::Confirming);
}

void TZBDForm::FirstClick()
{
    m_commands->first();
}

void TZBDForm::PriorClick()
{
    m_commands->prior();
}

void TZBDForm::NextClick()
{
    m_commands->next();
}

void TZBDForm::LastClick()
{
    m_commands->last();
}
