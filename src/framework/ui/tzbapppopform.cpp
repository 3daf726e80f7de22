#include "framework/ui/tzbapppopform.h"

#include "framework/messages/errorhandler.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbsetform.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TZBAppPopForm::TZBAppPopForm(const FormContext &context, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , ZBChild(new TZBChild(this))
    , ZBSetForm(new TZBSetForm(this))
    , Query(new TZBQuery(this))
    , DS(new TZBDataSource(this, context.state))
    , Grid(new TZBNDBGrid(this))
    , ButtonPanel(new QWidget(this))
    , m_context(context)
    , m_commands(std::make_unique<RecordCommands>(context, RecordCommands::Shape::List))
{
    FormSupport::configureBinding(*ZBChild, context.state);
    ZBChild->OnKeyDown = [this](QKeyEvent *event) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return m_keys.press(event->key());
    };
    m_context.refreshToday();
    setMinimumSize(553, 360);
    setMaximumSize(598, 360);
    resize(598, 360);

    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabase(&context.db);
    Query->setMessageSink(&context.messages);
    Query->ZBDS = DS;
    DS->setObjectName(QStringLiteral("DS"));
    DS->setDataSet(Query);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDataSet(Query);
    Grid->LayoutDatabase = &context.db;
    Grid->LayoutUser = context.state.CurrentUserId;
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { run([this] { GridDoubleClick(); }); });
    m_commands->setQuery(Query);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addWidget(ButtonPanel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Nine captions share the narrow window: text only, little padding.
    ButtonPanel->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 2px; min-width: 0px; }"));
    AddButton = addButton(row, QStringLiteral("新增[F5]"), Qt::Key_F5, &TZBAppPopForm::AddClick);
    EditButton = addButton(row, QStringLiteral("编辑[F6]"), Qt::Key_F6, &TZBAppPopForm::EditClick);
    DeleteButton = addButton(row, QStringLiteral("删除[F7]"), Qt::Key_F7, &TZBAppPopForm::DeleteClick);
    SaveButton = addButton(row, QStringLiteral("保存[F8]"), Qt::Key_F8, &TZBAppPopForm::SaveClick);
    CancelButton = addButton(row, QStringLiteral("取消[F9]"), Qt::Key_F9, &TZBAppPopForm::CancelClick);
    FindButton = addButton(row, QStringLiteral("查找[F10]"), Qt::Key_F10, &TZBAppPopForm::FindClick);
    PrintButton = addButton(row, QStringLiteral("打印[F11]"), Qt::Key_F11, &TZBAppPopForm::PrintClick);
    OKButton = addButton(row, QStringLiteral("确定[F3]"), Qt::Key_F3, &TZBAppPopForm::OKClick);
    CloseButton = addButton(row, QStringLiteral("关闭[F12]"), Qt::Key_F12, &TZBAppPopForm::CloseClick);
    DS->ButtonAdd = AddButton;
    DS->ButtonEdit = EditButton;
    DS->ButtonDelete = DeleteButton;
    DS->ButtonSave = SaveButton;
    DS->ButtonCancel = CancelButton;
    DS->ButtonFind = FindButton;
    DS->ButtonPrint = PrintButton;
    SaveButton->setEnabled(false);
    CancelButton->setEnabled(false);
}

TZBAppPopForm::~TZBAppPopForm() = default;

QPushButton *TZBAppPopForm::addButton(QHBoxLayout *row, const QString &caption, int key,
                                      void (TZBAppPopForm::*handler)())
{
    QPushButton *button = FormSupport::rowButton(ButtonPanel, caption, {});
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
    if (key)
        m_keys.bind(key, button);
    return button;
}

void TZBAppPopForm::run(const std::function<void()> &command)
{
    try {
        command();
    } catch (...) {
        HandleCurrentError(this);
    }
}

void TZBAppPopForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_attached) {
        // The window is complete now: its controls exist for the binding and the input methods.
        m_attached = true;
        if (!ZBChild->isRegistered())
            ZBChild->Attach();
        ZBSetForm->prepare();
    }
    run([this] { FormShow(); });
}

void TZBAppPopForm::FormShow()
{
    WindowRights =
        FormRights::read(m_context.db, RightsGroup, RightsFunction, m_context.state.CurrentUserId, WindowRights);
    for (QPushButton *button : {AddButton, EditButton, DeleteButton})
        button->setEnabled(WindowRights.add);
    PrintButton->setEnabled(WindowRights.print);
    PrepareQuery(*Query, m_context, true);
    FormSupport::applyDataSourceRights(*DS, WindowRights, m_context.state);
    DS->StartAppearance();
    Grid->setFocus();
}

void TZBAppPopForm::done(int result)
{
    bool mayClose = false;
    run([&] { mayClose = m_commands->closeQuery(); });
    if (mayClose)
        QDialog::done(result);
}

void TZBAppPopForm::AddClick()
{
    m_commands->add();
}

void TZBAppPopForm::EditClick()
{
    m_commands->edit();
}

void TZBAppPopForm::DeleteClick()
{
    m_commands->remove();
}

void TZBAppPopForm::SaveClick()
{
    ButtonPanel->setFocus();
    if (!FieldBinding::commitAll(this))
        throw SilentAbort();
    m_commands->save();
}

void TZBAppPopForm::CancelClick()
{
    m_commands->cancel();
}

void TZBAppPopForm::OKClick()
{
    if (m_commands->ok())
        accept();
}

void TZBAppPopForm::CloseClick()
{
    reject();
}
