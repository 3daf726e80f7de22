#pragma once

#include "framework/ui/tzbdform.h"
#include "money/hierarchyeditor.h"

class QTreeWidgetItem;
class TZBDBEdit;
class TZBTreeView;

// The editing window of a coded hierarchy: the tree on the left, the selected node's record on
// the right above the strip of stamps. Adding inserts a child of the selected node, saving puts
// it into the tree (or renames the edited node), deleting follows the hierarchy's guards. The
// category and department windows add their panels and their root's handling.
class THierarchyForm : public TZBDForm
{
    Q_OBJECT
public:
    THierarchyForm(const FormContext &context, QWidget *owner, CodedHierarchy::Kind kind);

    TZBTreeView *const Tree;
    QWidget *const TreePanel;
    QWidget *const RecordPanel;
    TZBDBEdit *EditNameEdit, *EditDateEdit, *CreateNameEdit, *CreateDateEdit;

    HierarchyEditor &editor() { return m_editor; }
    QString SelectedCode() const { return m_selectedCode; }
    QTreeWidgetItem *SelectedNode() const { return m_selected; }

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void SaveClick() override;
    void CancelClick() override;

protected:
    // Builds the tree under its root caption, selects the root and reads its record.
    void buildTree(const QString &rootCaption);
    void FormShow() override;
    // A bound edit with its caption in the grid layout's row.
    TZBDBEdit *addEdit(class QGridLayout *layout, int row, int column, const QString &caption, const QString &field);
    // Whether the selected node is the root.
    bool rootSelected() const;
    // Runs before the record is saved, and after a successful save.
    virtual void beforeSave() {}
    virtual void afterSave() {}
    // Runs when another node (or none) is selected, before its record is read.
    virtual void selectionChanged() {}
    // The edit that takes the focus after add and edit.
    virtual QWidget *nameEdit() const = 0;

private:
    void nodeSelected(QTreeWidgetItem *node);
    void reload();

    HierarchyEditor m_editor;
    QTreeWidgetItem *m_selected = nullptr;
    QString m_selectedCode;
};
