/*
 * Picks a department from the department hierarchy below a given start node. prepare rebuilds the
 * tree only when no tree exists yet or the start code has changed. picked returns the selected
 * node's code and its name, or an empty result when nothing is selected.
 */
#include "money/ui/tselectdeptform.h"

#include "framework/ui/tzbtreeview.h"
#include "money/codedhierarchy.h"

TSelectDeptForm::TSelectDeptForm(Database &db, MessageSink &messages, QWidget *parent)
    : TSelectNodeForm(db, messages, PickerRules::Picker::Dept, parent)
{
    setObjectName(QStringLiteral("SelectDeptForm"));
    Tree->setExpandingHandler([this](QTreeWidgetItem *, int level) {
        CodedHierarchy(CodedHierarchy::Kind::Departments).setTreeStatements(Tree->statements(), level);
    });
}

void TSelectDeptForm::prepare(const QString &startCode, const QString &startName)
{
    if (Tree->rootNode() && Tree->RootCode == startCode)
        return;
    Tree->RootCode = startCode;
    Tree->RootCaption = PickerRules::departmentRootCaption(startName);
    Tree->BuildTree();
}

PickedNode TSelectDeptForm::picked() const
{
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return {};
    // The root's name is its displayed caption, built by departmentRootCaption from the start
    // name, while every other node gives its NodeName.
    return {TZBTreeView::NodeCode(node), node == Tree->rootNode() ? node->text(0) : TZBTreeView::NodeName(node)};
}
