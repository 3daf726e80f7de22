#include "framework/ui/tzbbasepopeditshowform.h"

#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tzbdatasource.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TZBBasePopEditShowForm::TZBBasePopEditShowForm(const FormContext &context, QWidget *owner)
    : TZBBaseForm(context, owner, Kind::Modal)
    , ClientPanel(new QWidget(this))
    , ButtonPanel(new QWidget(this))
    , DS(new TZBDataSource(this, context.state))
    , m_commands(std::make_unique<RecordCommands>(context, RecordCommands::Shape::Editor))
{
    WindowRights = {false, false, false};
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    DS->setObjectName(QStringLiteral("DS"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ClientPanel, 1);
    layout->addWidget(ButtonPanel);
    auto *row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 0, 0, 0);
    FirstButton =
        addButton(row, QStringLiteral("首条"), QStringLiteral("go-first"), 0, &TZBBasePopEditShowForm::FirstClick);
    PriorButton =
        addButton(row, QStringLiteral("前条"), QStringLiteral("go-previous"), 0, &TZBBasePopEditShowForm::PriorClick);
    NextButton =
        addButton(row, QStringLiteral("下条"), QStringLiteral("go-next"), 0, &TZBBasePopEditShowForm::NextClick);
    LastButton =
        addButton(row, QStringLiteral("末条"), QStringLiteral("go-last"), 0, &TZBBasePopEditShowForm::LastClick);
    row->addStretch(1);
    AddButton = addButton(row, QStringLiteral("增加[F5]"), QStringLiteral("document-new"), Qt::Key_F5,
                          &TZBBasePopEditShowForm::AddClick);
    EditButton = addButton(row, QStringLiteral("编辑[F6]"), QStringLiteral("document-edit"), Qt::Key_F6,
                           &TZBBasePopEditShowForm::EditClick);
    DeleteButton = addButton(row, QStringLiteral("删除[F7]"), QStringLiteral("edit-delete"), Qt::Key_F7,
                             &TZBBasePopEditShowForm::DeleteClick);
    SaveButton = addButton(row, QStringLiteral("保存[F8]"), QStringLiteral("document-save"), Qt::Key_F8,
                           &TZBBasePopEditShowForm::SaveClick);
    CancelButton = addButton(row, QStringLiteral("取消[F9]"), QStringLiteral("dialog-cancel"), Qt::Key_F9,
                             &TZBBasePopEditShowForm::CancelClick);
    PrintButton = addButton(row, QStringLiteral("打印[F11]"), QStringLiteral("document-print"), Qt::Key_F11,
                            &TZBBasePopEditShowForm::PrintClick);
    OKButton = addButton(row, QStringLiteral("确定[F3]"), QStringLiteral("dialog-ok"), Qt::Key_F3,
                         &TZBBasePopEditShowForm::OKClick);
    CloseButton = addButton(row, QStringLiteral("关闭[F12]"), QStringLiteral("window-close"), Qt::Key_F12,
                            &TZBBasePopEditShowForm::CloseClick);
    DS->ButtonAdd = AddButton;
    DS->ButtonEdit = EditButton;
    DS->ButtonDelete = DeleteButton;
    DS->ButtonSave = SaveButton;
    DS->ButtonCancel = CancelButton;
    DS->ButtonPrint = PrintButton;
    DS->ButtonFirst = FirstButton;
    DS->ButtonPrior = PriorButton;
    DS->ButtonNext = NextButton;
    DS->ButtonLast = LastButton;
    SaveButton->setEnabled(false);
    CancelButton->setEnabled(false);
}

TZBBasePopEditShowForm::~TZBBasePopEditShowForm() = default;

QPushButton *TZBBasePopEditShowForm::addButton(QHBoxLayout *row, const QString &caption, const QString &icon, int key,
                                               void (TZBBasePopEditShowForm::*handler)())
{
    QPushButton *button = FormSupport::rowButton(ButtonPanel, caption, icon);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
    if (key)
        keys().bind(key, button);
    return button;
}

void TZBBasePopEditShowForm::setDataSet(TZBQuery *set)
{
    m_commands->setQuery(set);
    DS->setDataSet(set);
}

void TZBBasePopEditShowForm::FormShow()
{
    TZBBaseForm::FormShow();
    readRights();
    for (QPushButton *button : {AddButton, EditButton, DeleteButton})
        button->setEnabled(WindowRights.add);
    PrintButton->setEnabled(WindowRights.print);
    DS->setDataSet(dataSet());
    ApplyDataSourceRights(*DS);
    DS->StartAppearance();
}

bool TZBBasePopEditShowForm::CloseQuery()
{
    return m_commands->closeQuery();
}

void TZBBasePopEditShowForm::changeEvent(QEvent *event)
{
    TZBBaseForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        run([this] { m_commands->activated(SaveButton->isEnabled()); });
}

void TZBBasePopEditShowForm::AddClick()
{
    m_commands->add();
}

void TZBBasePopEditShowForm::EditClick()
{
    m_commands->edit();
}

void TZBBasePopEditShowForm::DeleteClick()
{
    m_commands->remove();
}

void TZBBasePopEditShowForm::SaveClick()
{
    ButtonPanel->setFocus();
    // Qt writes nothing when the focus leaves; the typed value goes into the record here.
    if (!FieldBinding::commitAll(this))
        throw SilentAbort();
    m_commands->save();
}

void TZBBasePopEditShowForm::CancelClick()
{
    m_commands->cancel();
}

void TZBBasePopEditShowForm::OKClick()
{
    if (m_commands->ok())
        accept();
}

void TZBBasePopEditShowForm::CloseClick()
{
    reject();
}

void TZBBasePopEditShowForm::FirstClick()
{
    m_commands->first();
}

void TZBBasePopEditShowForm::PriorClick()
{
    m_commands->prior();
}

void TZBBasePopEditShowForm::NextClick()
{
    m_commands->next();
}

void TZBBasePopEditShowForm::LastClick()
{
    m_commands->last();
}
