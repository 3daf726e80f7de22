/*
 * Department editing window on the coded hierarchy form: a tree of departments under the
 * organisation's root node, with two stacked panels above the record. Selecting the root shows the
 * organisation panel, and any other node shows the department panel. Editing the root sets
 * m_editingOrganisation. beforeSave() then pins the root row's code and parent, and afterSave()
 * passes the saved name to AppState::OrgName, the tree's root caption and organisationRenamed().
 * AddClick() and afterSave() clear the flag.
 */
#include "money/ui/tdeptform.h"

#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbdatasource.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbtreeview.h"
#include "money/pickerrules.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QStackedWidget>
#include <QVBoxLayout>

TDeptForm::TDeptForm(const FormContext &context, QWidget *owner)
    : THierarchyForm(context, owner, CodedHierarchy::Kind::Departments)
    , Panels(new QStackedWidget(RecordPanel))
{
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("公司部门资料录入编辑窗口"));
    RightsFunction = QStringLiteral("单位部门资料录入编辑");
    // The list's preview is not there yet: the data source leaves the print button alone.
    DS->ButtonPrint = nullptr;

    auto *dept = new QGroupBox(QStringLiteral("部门资料"), Panels);
    DeptPanel = dept;
    auto *grid = new QGridLayout(dept);
    // Both panels bind the same COMPANY_NAME and NOTE columns. Only one panel shows at a time, and
    // nameEdit() returns the edit that matches the row being edited.
    DeptNameEdit = addEdit(grid, 0, 0, QStringLiteral("部门名称"), QStringLiteral("COMPANY_NAME"));
    DeptPhoneEdit = addEdit(grid, 1, 0, QStringLiteral("部门电话"), QStringLiteral("COMPANY_PHONE"));
    DeptOrderEdit = addEdit(grid, 2, 0, QStringLiteral("序号"), QStringLiteral("ORDER_ID"));
    DeptNoteEdit = addEdit(grid, 3, 0, QStringLiteral("备注"), QStringLiteral("NOTE"));
    grid->setRowStretch(4, 1);

    auto *company = new QGroupBox(QStringLiteral("公司资料"), Panels);
    CompanyPanel = company;
    grid = new QGridLayout(company);
    CompanyNameEdit = addEdit(grid, 0, 0, QStringLiteral("公司名称"), QStringLiteral("COMPANY_NAME"));
    CompanyAddressEdit = addEdit(grid, 1, 0, QStringLiteral("单位地址"), QStringLiteral("COMPANY_ADDRESS"));
    CompanyPostcodeEdit = addEdit(grid, 2, 0, QStringLiteral("邮编"), QStringLiteral("COMPANY_POSTCODE"));
    CompanyPhoneEdit = addEdit(grid, 3, 0, QStringLiteral("电话"), QStringLiteral("COMPANY_PHONE"));
    CompanyFaxEdit = addEdit(grid, 4, 0, QStringLiteral("传真"), QStringLiteral("COMPANY_FAX"));
    AccountNumberEdit = addEdit(grid, 5, 0, QStringLiteral("公司帐号"), QStringLiteral("ACCOUNT_NUMBER"));
    CompanyBankEdit = addEdit(grid, 6, 0, QStringLiteral("开户银行"), QStringLiteral("COMPANY_BANK"));
    CompanyNoteEdit = addEdit(grid, 7, 0, QStringLiteral("备注"), QStringLiteral("NOTE"));
    CompanyEmailEdit = addEdit(grid, 8, 0, QStringLiteral("E_MAIL"), QStringLiteral("COMPANY_EMAIL"));

    Panels->addWidget(DeptPanel);
    Panels->addWidget(CompanyPanel);
    // Index 0 places the panels above what the record panel already holds, and stretch 1 gives
    // them the spare height.
    static_cast<QVBoxLayout *>(RecordPanel->layout())->insertWidget(0, Panels, 1);

    // The root's caption is the organisation's name, or the placeholder while the name is empty.
    buildTree(PickerRules::departmentRootCaption(context.state.OrgName));
}

void TDeptForm::FormShow()
{
    THierarchyForm::FormShow();
    PrintButton->setEnabled(false);
}

void TDeptForm::selectionChanged()
{
    // During an edit the panel is left as it is, so moving the tree selection cannot swap away the
    // edits of the record being entered.
    if (!Query->isEditing())
        Panels->setCurrentWidget(rootSelected() ? CompanyPanel : DeptPanel);
}

QWidget *TDeptForm::nameEdit() const
{
    return m_editingOrganisation ? CompanyNameEdit : DeptNameEdit;
}

void TDeptForm::AddClick()
{
    m_editingOrganisation = false;
    THierarchyForm::AddClick();
    // A new node is always a department, even if the root was showing. If the base add did not
    // enter editing, the panels stay as they were.
    if (Query->isEditing())
        Panels->setCurrentWidget(DeptPanel);
}

void TDeptForm::EditClick()
{
    // Only an edit of the selected root goes to the organisation panel; any other node takes the
    // plain hierarchy edit.
    m_editingOrganisation = SelectedNode() && rootSelected();
    if (!m_editingOrganisation) {
        THierarchyForm::EditClick();
        return;
    }
    Panels->setCurrentWidget(CompanyPanel);
    // If the query holds the root's row, that row is edited in place. An inactive or empty query
    // means the organisation has no row yet, so one is inserted instead.
    if (Query->isActive() && !Query->isEmpty()) {
        THierarchyForm::EditClick();
        return;
    }
    // The organisation's row is made the first time its data are entered.
    TInsertDataArray defaults = editor().rules().insertDefaults(
        CodedHierarchy::rootRowParent(), context().state.CurrentUserName, context().state.TodayText);
    // The code column's default is replaced by the fixed root code. PRIOR_ID is then added with
    // the root row's parent, so the new row is the root and not a child of the selection.
    for (TInsertData &item : defaults) {
        if (item.FieldName == editor().rules().codeColumn()) {
            item.Kind = QStringLiteral("A");
            item.Value = CodedHierarchy::rootCode();
        }
    }
    defaults.append(
        {QStringLiteral("PRIOR_ID"), {}, {}, 0, CodedHierarchy::rootRowParent(), nullptr, QStringLiteral("A"), {}});
    Query->SetInsertData(defaults);
    // The add is taken from TZBDForm, skipping AddClick() in this class and in THierarchyForm.
    // TDeptForm::AddClick() would clear m_editingOrganisation and switch to the department panel.
    TZBDForm::AddClick();
    CompanyNameEdit->setFocus();
}

void TDeptForm::beforeSave()
{
    if (!m_editingOrganisation)
        return;
    // Read before the other fields are set: setting a field shows the record again in the edits.
    const QString name = CompanyNameEdit->text();
    // The root's code and parent are set on every save of the organisation, whether its row was
    // just inserted or edited.
    Query->setValue(QStringLiteral("COMPANY_ID"), CodedHierarchy::rootCode());
    Query->setValue(QStringLiteral("PRIOR_ID"), CodedHierarchy::rootRowParent());
    Query->setValue(QStringLiteral("COMPANY_NAME"), name);
}

void TDeptForm::afterSave()
{
    if (!m_editingOrganisation)
        return;
    // Cleared before the name is passed on, so the next save counts as a department save unless
    // EditClick() sets the flag again.
    m_editingOrganisation = false;
    const QString name = Query->text(QStringLiteral("COMPANY_NAME"));
    // OrgName changes here, so captions and pickers that read it later use the new name.
    context().state.OrgName = name;
    if (QTreeWidgetItem *root = Tree->rootNode())
        root->setText(0, PickerRules::departmentRootCaption(name));
    Q_EMIT organisationRenamed(name);
}
