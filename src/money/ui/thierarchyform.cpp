/*
 * Runs the tree-and-record window of a coded hierarchy. A HierarchyEditor over the form's Query
 * reads the record of the selected tree node, and that node (m_selected) and its code
 * (m_selectedCode) are what every command works on. Add, edit and delete warn and stop while
 * nothing is selected. A save mirrors the record into the tree, either adding a node or renaming
 * the matching ones, and save and cancel both reread the selected code's record. Subclasses join
 * in through beforeSave, afterSave, selectionChanged and nameEdit.
 */
#include "money/ui/thierarchyform.h"

#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/system/appstate.h"
#include "framework/ui/fieldbinding.h"
#include "framework/ui/tzbdbedit.h"
#include "framework/ui/tzbtreeview.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

THierarchyForm::THierarchyForm(const FormContext &context, QWidget *owner, CodedHierarchy::Kind kind)
    : TZBDForm(context, owner)
    , Tree(new TZBTreeView(context.messages))
    , TreePanel(new QWidget(ClientPanel))
    , RecordPanel(new QWidget(ClientPanel))
    , m_editor(kind, *Query, context.db, context.messages)
{
    RightsGroup = QStringLiteral("基本数据录入编辑");
    FindButton->setVisible(false);
    m_editor.configure();

    Tree->setParent(TreePanel);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setDatabase(&context.db);
    Tree->RootCode = CodedHierarchy::rootCode();
    Tree->setExpandingHandler(
        [this](QTreeWidgetItem *, int level) { m_editor.rules().setTreeStatements(Tree->statements(), level); });
    connect(Tree, &TZBTreeView::nodeSelected, this,
            [this](QTreeWidgetItem *node) { run([this, node] { nodeSelected(node); }); });
    auto *treeLayout = new QVBoxLayout(TreePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(Tree);

    auto *right = new QVBoxLayout(RecordPanel);
    right->setContentsMargins(0, 0, 0, 0);
    auto *stamps = new QWidget(RecordPanel);
    stamps->setObjectName(QStringLiteral("StampPanel"));
    auto *stampLayout = new QGridLayout(stamps);
    EditNameEdit = addEdit(stampLayout, 0, 0, QStringLiteral("修改人员"), QStringLiteral("EDIT_NAME"));
    EditDateEdit = addEdit(stampLayout, 0, 2, QStringLiteral("修改日期"), QStringLiteral("EDIT_DATE"));
    CreateNameEdit = addEdit(stampLayout, 1, 0, QStringLiteral("建档人员"), QStringLiteral("CREATE_NAME"));
    CreateDateEdit = addEdit(stampLayout, 1, 2, QStringLiteral("建档日期"), QStringLiteral("CREATE_DATE"));
    // The four stamp edits never accept typing.
    for (TZBDBEdit *edit : {EditNameEdit, EditDateEdit, CreateNameEdit, CreateDateEdit})
        edit->binding().setReadOnlyRule(FieldBinding::ReadOnly::Always);
    right->addStretch(1);
    right->addWidget(stamps);

    auto *layout = new QHBoxLayout(ClientPanel);
    // The tree and record panels share the width 2:3.
    layout->addWidget(TreePanel, 2);
    layout->addWidget(RecordPanel, 3);

    // While a record is inserted or edited the selection stays where the change belongs.
    connect(Query, &DataSet::stateChanged, this, [this] { TreePanel->setEnabled(!Query->isEditing()); });
}

TZBDBEdit *THierarchyForm::addEdit(QGridLayout *layout, int row, int column, const QString &caption,
                                   const QString &field)
{
    // Caption and edit are both parented to the grid's widget; the edit is bound to Query.
    auto *edit = new TZBDBEdit(layout->parentWidget());
    edit->setObjectName(field);
    edit->bind(Query, field);
    layout->addWidget(new QLabel(caption, layout->parentWidget()), row, column);
    layout->addWidget(edit, row, column + 1);
    return edit;
}

void THierarchyForm::buildTree(const QString &rootCaption)
{
    Tree->RootCaption = rootCaption;
    Tree->BuildTree();
    // The root's record is read by calling nodeSelected directly, not through the tree's signal.
    Tree->setCurrentItem(Tree->rootNode());
    nodeSelected(Tree->rootNode());
}

void THierarchyForm::FormShow()
{
    TZBDForm::FormShow();
    // The stamps are set again on each show from the current user and today's text.
    m_editor.setEditStamps(context().state.CurrentUserName, context().state.TodayText);
    Tree->setFocus();
}

bool THierarchyForm::rootSelected() const
{
    // Returns false while nothing is selected, even if rootNode() is null.
    return m_selected && m_selected == Tree->rootNode();
}

void THierarchyForm::nodeSelected(QTreeWidgetItem *node)
{
    m_selected = node;
    // With no node, the root code is kept but the data is closed rather than loaded.
    m_selectedCode = node ? TZBTreeView::NodeCode(node) : CodedHierarchy::rootCode();
    // The subclass hook runs before the record is read.
    selectionChanged();
    if (!node) {
        Query->CloseData();
        return;
    }
    m_editor.load(m_selectedCode);
}

void THierarchyForm::reload()
{
    // The reload is by the remembered code: m_selected is unchanged after an add, so the parent's
    // record comes back.
    Query->CloseData();
    m_editor.load(m_selectedCode);
    // An add leaves the parent selected: show the page that belongs to it again.
    selectionChanged();
}

void THierarchyForm::AddClick()
{
    if (!m_selected) {
        context().messages.warning(QStringLiteral("必须选择一个节点"));
        return;
    }
    // When prepareChild refuses, the base add never runs.
    if (!m_editor.prepareChild(m_selectedCode, context().state.CurrentUserName, context().state.TodayText))
        return;
    TZBDForm::AddClick();
    if (QWidget *name = nameEdit())
        name->setFocus();
}

void THierarchyForm::EditClick()
{
    if (!m_selected) {
        context().messages.warning(QStringLiteral("必须选择一个节点"));
        return;
    }
    TZBDForm::EditClick();
    if (QWidget *name = nameEdit())
        name->setFocus();
}

void THierarchyForm::DeleteClick()
{
    if (!m_selected) {
        context().messages.warning(QStringLiteral("必须选择一个节点"));
        return;
    }
    QTreeWidgetItem *node = m_selected;
    if (!m_editor.remove(m_selectedCode))
        return;
    // The parent is read before RemoveNode and then made current, so the selection does not
    // dangle.
    QTreeWidgetItem *parent = node->parent();
    // The table had no children left: children this tree still shows were deleted elsewhere.
    Tree->RemoveNode(node, true);
    if (parent)
        Tree->setCurrentItem(parent);
}

void THierarchyForm::SaveClick()
{
    // Taken before the base save, so the branch below still knows the record was new.
    const bool adding = Query->state() == DataSet::State::Insert;
    // A new child is saved only while its parent still stands; otherwise the save aborts silently
    // with nothing written.
    if (adding && !m_editor.parentStands(m_selectedCode))
        throw SilentAbort();
    beforeSave();
    TZBDForm::SaveClick();
    const QString name = Query->text(m_editor.rules().nameColumn());
    const QString code = Query->text(m_editor.rules().codeColumn());
    // A new record gets a node under the selected one unless its code is the root code. Otherwise
    // every node with that code is renamed, and so is the selected node's label when it matches.
    if (adding && code != CodedHierarchy::rootCode()) {
        Tree->AddNode(m_selected, name, code);
    } else {
        Tree->RenameNodes(code, name);
        if (m_selected && TZBTreeView::NodeCode(m_selected) == code)
            TZBTreeView::SetNodeName(m_selected, name);
    }
    // afterSave runs only when the base save returned normally.
    afterSave();
    reload();
}

void THierarchyForm::CancelClick()
{
    TZBDForm::CancelClick();
    // The reload refreshes the selected node's record and page after the cancel.
    reload();
}
