/*
 * Picks an employee, or only a department, through a department tree rooted at the organisation
 * and a grid of the employees under the selected node. prepare builds the tree once and sets the
 * mode that ok and picked follow. refresh reloads the grid through EmployeePickerList: unforced
 * when a node is selected, forced when the own-only box is clicked. In department mode the tree
 * node is the answer; otherwise the current grid row is.
 */
#include "money/ui/tselectemployeeform.h"

#include "framework/messages/messagesink.h"
#include "framework/system/appstate.h"
#include "framework/ui/tzbtreeview.h"
#include "money/codedhierarchy.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TSelectEmployeeForm::TSelectEmployeeForm(Database &db, MessageSink &messages, const AppState &state, QWidget *parent)
    : TSelectNodeForm(db, messages, PickerRules::Picker::Employee, parent)
    , Grid(new QTableWidget(this))
    , OwnOnlyBox(new QCheckBox(QStringLiteral("不显示下级部门人员记录"), this))
    , m_state(state)
{
    setObjectName(QStringLiteral("SelectEmployeeForm"));
    Tree->RootCode = CodedHierarchy::rootCode();
    Tree->setExpandingHandler([this](QTreeWidgetItem *, int level) {
        CodedHierarchy(CodedHierarchy::Kind::Departments).setTreeStatements(Tree->statements(), level);
    });
    Grid->setColumnCount(3);
    Grid->setHorizontalHeaderLabels(
        {EmployeePickerList::idCaption(state), EmployeePickerList::nameCaption(state), QStringLiteral("部门名称")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    auto *right = new QVBoxLayout;
    right->addWidget(Grid, 1);
    right->addWidget(OwnOnlyBox);
    body()->addLayout(right, 2);
    connect(Tree, &TZBTreeView::nodeSelected, this, [this] { refresh(false); });
    connect(OwnOnlyBox, &QCheckBox::clicked, this, [this] { refresh(true); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { ok(); });
    resize(640, 420);
}

void TSelectEmployeeForm::prepare(bool departmentOnly)
{
    m_departmentOnly = departmentOnly;
    m_picker = departmentOnly ? PickerRules::Picker::EmployeeDepartment : PickerRules::Picker::Employee;
    if (m_built)
        return;
    m_built = true;
    // Building the tree and selecting the root can emit nodeSelected and reach refresh(false)
    // while the list is marked as opening. The forced refresh afterwards loads the root's
    // employees.
    m_list.setOpening(true);
    Tree->RootCaption = PickerRules::departmentRootCaption(m_state.OrgName);
    Tree->BuildTree();
    Tree->setCurrentItem(Tree->rootNode());
    m_list.setOpening(false);
    refresh(true);
}

void TSelectEmployeeForm::refresh(bool force)
{
    QTreeWidgetItem *node = selectedNode();
    const QString code = node ? TZBTreeView::NodeCode(node) : CodedHierarchy::rootCode();
    // A false return leaves the grid as it is; force is true from the checkbox, so ticking it
    // reloads even the same node.
    if (!m_list.refresh(database(), code, OwnOnlyBox->isChecked(), force))
        return;
    const QList<EmployeePickerList::Row> &rows = m_list.rows();
    // setRowCount drops any leftover rows from a longer previous list before the new items are
    // set.
    Grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        Grid->setItem(i, 0, new QTableWidgetItem(rows.at(i).employeeId));
        Grid->setItem(i, 1, new QTableWidgetItem(rows.at(i).employeeName));
        Grid->setItem(i, 2, new QTableWidgetItem(rows.at(i).departmentName));
    }
    // The first row becomes current, so OK picks it without a click. An empty list leaves no
    // current row, and ok then warns.
    if (!rows.isEmpty())
        Grid->setCurrentCell(0, 0);
}

bool TSelectEmployeeForm::ok()
{
    if (m_departmentOnly)
        return TSelectNodeForm::ok();
    // With no valid row, the employee no-selection warning is shown and the dialog stays open.
    if (Grid->currentRow() < 0 || Grid->currentRow() >= m_list.rows().size()) {
        messages().warning(PickerRules::noSelection(PickerRules::Picker::Employee));
        return false;
    }
    accept();
    return true;
}

PickedEmployee TSelectEmployeeForm::picked() const
{
    PickedEmployee out;
    if (m_departmentOnly) {
        if (QTreeWidgetItem *node = selectedNode()) {
            out.departmentCode = TZBTreeView::NodeCode(node);
            out.departmentName = node == Tree->rootNode() ? node->text(0) : TZBTreeView::NodeName(node);
        }
        return out;
    }
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_list.rows().size())
        return out;
    const EmployeePickerList::Row &r = m_list.rows().at(row);
    out.employeeName = r.employeeName;
    // The department code comes from the row's companyId, not from the tree node.
    out.departmentCode = r.companyId;
    out.departmentName = r.departmentName;
    return out;
}

void TSelectEmployeeForm::keyPressEvent(QKeyEvent *event)
{
    // F3, Return and Enter confirm, and F12 cancels; any other key goes to the base form.
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok();
        return;
    case Qt::Key_F12:
        reject();
        return;
    default:
        TSelectNodeForm::keyPressEvent(event);
    }
}
