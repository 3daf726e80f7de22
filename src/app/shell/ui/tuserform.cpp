#include "app/shell/ui/tuserform.h"

#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/ui/editbehaviour.h"
#include "framework/ui/findwindow.h"
#include "framework/ui/tfindsimpleformdialog.h"
#include "framework/ui/tzbchild.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbdbcombobox.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbndbgrid.h"
#include "framework/ui/tzbpagecontrol.h"
#include "framework/ui/tzbthread.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QColor administratorBackground(200, 255, 214);
const QColor administratorSelectedText(0, 255, 64);

} // namespace

TUserForm::TUserForm(const FormContext &context, QWidget *owner)
    : TZBDForm(context, owner)
    , PageControl(new TZBPageControl(context.messages, ClientPanel))
    , m_users(*Query, context.db, context.messages)
    , m_rights(context.db, context.messages)
{
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    WindowRights = {true, true, true};
    // The list preview is not there yet.
    DS->ButtonPrint = nullptr;
    setMinimumSize(631, 385);
    setMaximumSize(631, 385);
    resize(631, 385);

    m_users.configure();
    UserPage = buildUserPage();
    RightsPage = buildRightsPage();
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(UserPage, QStringLiteral("用户列表"));
    PageControl->addTab(RightsPage, QStringLiteral("用户权限"));
    PageControl->DataSource1 = DS;
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int page) { run([this, page] { pageTurned(page); }); });
    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);

    // While browsing the arrows move between the fields as Enter does; while editing they are
    // the edits' own.
    connect(Query, &DataSet::stateChanged, this, [this] { ZBChild->Options = Query->isEditing() ? 1 : 3; });
}

TUserForm::~TUserForm()
{
    UserAdministration::removeLayoutsOfGoneUsers(context().db);
}

QWidget *TUserForm::buildUserPage()
{
    auto *page = new QWidget;
    auto *fields = new QGridLayout;
    const auto addEdit = [&](int row, int column, const QString &caption, QWidget *edit) {
        fields->addWidget(new QLabel(caption, page), row, column * 2);
        fields->addWidget(edit, row, column * 2 + 1);
    };
    UserIdEdit = new TZBDBEdit(page);
    UserIdEdit->setObjectName(QStringLiteral("UserIdEdit"));
    UserIdEdit->bind(Query, QStringLiteral("USE_ID"));
    UserIdEdit->behaviour().setUpperCase(true);
    UserNameEdit = new TZBDBEdit(page);
    UserNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    UserNameEdit->bind(Query, QStringLiteral("USE_NAME"));
    StatusBox = new TZBDBComboBox(page);
    StatusBox->setObjectName(QStringLiteral("StatusBox"));
    StatusBox->addItems(UserAdministration::statusChoices());
    StatusBox->bind(Query, QStringLiteral("STOP_RIGHT"));
    NoteEdit = new TZBDBEdit(page);
    NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
    NoteEdit->bind(Query, QStringLiteral("NOTE"));
    addEdit(0, 0, QStringLiteral("用户编号"), UserIdEdit);
    addEdit(0, 1, QStringLiteral("用户姓名"), UserNameEdit);
    addEdit(1, 0, QStringLiteral("用户状态"), StatusBox);
    addEdit(1, 1, QStringLiteral("备注"), NoteEdit);

    Grid = new TZBNDBGrid(page);
    Grid->setObjectName(QStringLiteral("UserGrid"));
    Grid->FormName = QStringLiteral("UserForm");
    Grid->LayoutTable = QStringLiteral("SYS_SHOW_INTO_OUT_MONEY_TABLE");
    Grid->LayoutUser = context().state.CurrentUserId;
    Grid->SetFieldsData(Query->FieldsData());
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setDataSet(Query);
    Grid->setOnApplyCellAttr([this](DataSet &set, int row, const QString &, TZBCellAttr &attr) {
        if (!UserAdministration::isAdministratorRow(set, row))
            return;
        attr.Background = administratorBackground;
        attr.Foreground = row == set.currentRow() ? administratorSelectedText : QColor(Qt::black);
    });

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addWidget(Grid, 1);
    return page;
}

QWidget *TUserForm::buildRightsPage()
{
    auto *page = new QWidget;
    UserList = new QListWidget(page);
    UserList->setObjectName(QStringLiteral("UserList"));
    GroupBox = new QComboBox(page);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    FunctionList = new QListWidget(page);
    FunctionList->setObjectName(QStringLiteral("FunctionList"));
    RightsPanel = new QWidget(page);
    RightsPanel->setObjectName(QStringLiteral("RightsPanel"));
    RightsPanel->setEnabled(false);

    auto *box = new QGroupBox(QStringLiteral("权限"), RightsPanel);
    auto *boxLayout = new QVBoxLayout(box);
    for (int b = 0; b < RightsEditor::BoxCount; ++b) {
        const auto which = static_cast<RightsEditor::Box>(b);
        RightBoxes[b] = new QCheckBox(RightsEditor::caption(which), box);
        boxLayout->addWidget(RightBoxes[b]);
        // Only the operator's clicks write; the boxes the program sets say nothing.
        connect(RightBoxes[b], &QCheckBox::clicked, this, [this, which](bool checked) {
            run([this, which, checked] { m_rights.click(which, checked); });
            showBoxes();
        });
    }
    SelectAllButton = new QPushButton(QStringLiteral("全选"), box);
    InvertButton = new QPushButton(QStringLiteral("反选"), box);
    for (QPushButton *button : {SelectAllButton, InvertButton}) {
        button->setFlat(true);
        boxLayout->addWidget(button);
    }
    connect(SelectAllButton, &QPushButton::clicked, this, [this] {
        run([this] { m_rights.selectAll(); });
        showBoxes();
    });
    connect(InvertButton, &QPushButton::clicked, this, [this] {
        run([this] { m_rights.invert(); });
        showBoxes();
    });
    auto *panelLayout = new QVBoxLayout(RightsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(box);
    panelLayout->addStretch(1);

    connect(UserList, &QListWidget::currentRowChanged, this, [this] { run([this] { userListMoved(); }); });
    connect(UserList, &QListWidget::itemClicked, this, [this] { run([this] { userListMoved(); }); });
    connect(GroupBox, &QComboBox::currentIndexChanged, this, [this](int i) { run([this, i] { groupChosen(i); }); });
    connect(FunctionList, &QListWidget::currentRowChanged, this, [this] { run([this] { functionListMoved(); }); });
    connect(FunctionList, &QListWidget::itemClicked, this, [this] { run([this] { functionListMoved(); }); });

    auto *users = new QVBoxLayout;
    users->addWidget(new QLabel(QStringLiteral("用户列表"), page));
    users->addWidget(UserList, 1);
    auto *functions = new QVBoxLayout;
    functions->addWidget(new QLabel(QStringLiteral("程序组"), page));
    functions->addWidget(GroupBox);
    functions->addWidget(new QLabel(QStringLiteral("程序列表"), page));
    functions->addWidget(FunctionList, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(users, 1);
    layout->addLayout(functions, 2);
    layout->addWidget(RightsPanel);
    return page;
}

void TUserForm::FormShow()
{
    TZBDForm::FormShow();
    PrintButton->setEnabled(false);
    m_users.setStamps(context().state.CurrentUserName, context().state.TodayText);
    if (!Query->isActive()) {
        Query->OpenData();
        const QSignalBlocker blocker(GroupBox);
        for (const RightsEditor::Item &group : m_rights.groups())
            GroupBox->addItem(group.name, group.id);
        GroupBox->setCurrentIndex(-1);
        PageControl->setCurrentIndex(0);
    }
}

void TUserForm::FindClick()
{
    TFindSimpleFormDialog find(context(), this);
    find.AllDataTable = QStringLiteral("SYS_USER_TABLE");
    find.SetFindFields(Query->FieldsData());
    if (!(runFind ? runFind(find) : find.Execute()))
        return;
    const QString condition = find.AllData() ? QString() : context().db.render(find.Condition());
    QString found;
    {
        TZBThread busy;
        busy.start(QStringLiteral("正在读取数据，请稍候....."));
        found = m_users.find(condition);
    }
    context().messages.warning(found);
}

void TUserForm::pageTurned(int page)
{
    if (page == 0) {
        for (QAction *button : {AddButton, EditButton, DeleteButton})
            button->setEnabled(WindowRights.add);
        SaveButton->setEnabled(false);
        CancelButton->setEnabled(false);
        FindButton->setEnabled(true);
        return;
    }
    for (QAction *button : ToolBar->actions())
        button->setEnabled(false);
    fillUserList();
}

void TUserForm::fillUserList()
{
    const QSignalBlocker blocker(UserList);
    UserList->clear();
    const int name = Query->fieldIndex(QStringLiteral("USE_NAME"));
    for (int row = 0; row < Query->recordCount(); ++row)
        UserList->addItem(Query->valueAt(row, name).toString());
    UserList->setCurrentRow(Query->currentRow());
    // The list shows the query's user highlighted: that user is the chosen one, so the boxes show
    // this user's rights (never another's) as soon as a function is picked.
    if (Query->currentRow() >= 0) {
        m_rights.showUser(Query->text(QStringLiteral("USE_ID")));
        showBoxes();
    }
}

void TUserForm::userListMoved()
{
    const int row = UserList->currentRow();
    if (row >= 0 && row != Query->currentRow())
        Query->moveTo(row);
    m_rights.showUser(row >= 0 ? Query->text(QStringLiteral("USE_ID")) : QString());
    showBoxes();
}

void TUserForm::groupChosen(int index)
{
    m_rights.chooseGroup(index >= 0 ? std::optional<int>(GroupBox->itemData(index).toInt()) : std::nullopt);
    const QSignalBlocker blocker(FunctionList);
    FunctionList->clear();
    for (const RightsEditor::Item &function : m_rights.functions())
        FunctionList->addItem(function.name);
    FunctionList->setCurrentRow(-1);
    showBoxes();
}

void TUserForm::functionListMoved()
{
    const int row = FunctionList->currentRow();
    m_rights.showFunction(row >= 0 && row < m_rights.functions().size()
                              ? std::optional<int>(m_rights.functions().at(row).id)
                              : std::nullopt);
    showBoxes();
}

void TUserForm::showBoxes()
{
    RightsPanel->setEnabled(m_rights.panelEnabled());
    for (int b = 0; b < RightsEditor::BoxCount; ++b) {
        const RightsEditor::BoxState &state = m_rights.box(static_cast<RightsEditor::Box>(b));
        const QSignalBlocker blocker(RightBoxes[b]);
        RightBoxes[b]->setEnabled(state.enabled);
        RightBoxes[b]->setChecked(state.checked);
    }
}

void TUserForm::AddClick()
{
    TZBDForm::AddClick();
    if (Query->state() == DataSet::State::Insert) {
        m_users.adding();
        UserIdEdit->setFocus();
    }
}

void TUserForm::EditClick()
{
    TZBDForm::EditClick();
    if (!Query->isEditing())
        return;
    // A user's number is his key in the rights and the layouts: it is given once.
    UserIdEdit->setReadOnly(true);
    UserIdEdit->behaviour().setNormalColour(context().state.BrowseColor);
    UserIdEdit->behaviour().setColor(context().state.BrowseColor);
    UserNameEdit->setFocus();
}

void TUserForm::SaveClick()
{
    if (m_users.refusesSave(StatusBox->currentText())) {
        if (m_users.isAdministrator())
            StatusBox->setEditText(UserAdministration::statusChoices().first());
        return;
    }
    const bool wasEditing = Query->isEditing();
    TZBAppForm::SaveClick();
    m_users.trimEntries();
    commands().save();
    if (wasEditing && !Query->isEditing())
        m_users.saved();
}

void TUserForm::CancelClick()
{
    TZBDForm::CancelClick();
    m_users.cancelled();
}

void TUserForm::DeleteClick()
{
    m_users.remove();
}
