/*
 * Picks a money category from the category hierarchy, under the hierarchy root and the category
 * root caption. prepare builds the tree only on its first call. picked returns the selected node's
 * code with either the root's caption or the node's name, and an empty result when nothing is
 * selected.
 */
#include "money/ui/tselectmoneytypeform.h"

#include "framework/ui/tzbtreeview.h"
#include "money/codedhierarchy.h"

TSelectMoneyTypeForm::TSelectMoneyTypeForm(Database &db, MessageSink &messages, QWidget *parent)
    : TSelectNodeForm(db, messages, PickerRules::Picker::MoneyType, parent)
{
    setObjectName(QStringLiteral("SelectMoneyTypeForm"));
    Tree->RootCode = CodedHierarchy::rootCode();
    Tree->RootCaption = PickerRules::categoryRootCaption();
    Tree->setExpandingHandler([this](QTreeWidgetItem *, int level) {
        CodedHierarchy(CodedHierarchy::Kind::Categories).setTreeStatements(Tree->statements(), level);
    });
}

void TSelectMoneyTypeForm::prepare()
{
    // Later showings keep the tree that was built first, along with its expansion and selection.
    if (m_built)
        return;
    m_built = true;
    Tree->BuildTree();
}

PickedNode TSelectMoneyTypeForm::picked() const
{
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return {};
    return {TZBTreeView::NodeCode(node), node == Tree->rootNode() ? node->text(0) : TZBTreeView::NodeName(node)};
}
