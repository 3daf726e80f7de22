#pragma once

#include "money/pickerrules.h"

#include <QDialog>

class Database;
class MessageSink;
class QHBoxLayout;
class QPushButton;
class QTreeWidgetItem;
class TZBTreeView;

// What the tree pickers share: a coded-hierarchy tree, "确定" (or a double click on a node)
// accepts the selected node, "关闭" closes without a choice. OK without a selection warns with
// the picker's message and keeps the dialog open.
class TSelectNodeForm : public QDialog
{
    Q_OBJECT
public:
    TSelectNodeForm(Database &db, MessageSink &messages, PickerRules::Picker picker, QWidget *parent);

    TZBTreeView *const Tree;
    QPushButton *const OkButton;
    QPushButton *const CloseButton;

    // Accepts the selected node, or warns; false when refused.
    virtual bool ok();

protected:
    // The layout the tree sits in (a derived dialog adds beside it).
    QHBoxLayout *body() const { return m_body; }
    QTreeWidgetItem *selectedNode() const;
    MessageSink &messages() const { return m_messages; }
    Database &database() const { return m_db; }
    PickerRules::Picker m_picker;

private:
    Database &m_db;
    MessageSink &m_messages;
    QHBoxLayout *m_body;
};
