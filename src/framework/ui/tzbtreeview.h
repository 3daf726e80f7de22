#pragma once

#include "framework/system/treestatements.h"

#include <QColor>
#include <QTreeWidget>

#include <functional>

class Database;
class MessageSink;

// A tree over a coded hierarchy, read from the database one level at a time: a node's children
// are read when it is first expanded, and a node shows an expand mark when the count statement
// finds children for it, without reading them. Until its children are read a node holds one
// placeholder child captioned "temp"; reading replaces it, so a node's children are read once.
//
// Each node carries its row's code and name (its record); the placeholder carries none. The
// window gives the statements for a level in its expanding handler, which runs just before a
// node's children are read, and keeps the tree in step with the table through AddNode,
// RenameNodes/SetNodeName and RemoveNode. Warnings go to the message sink given; database errors
// of the statements pass on (from a user's expanding, to the application-wide handler).
class TZBTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TZBTreeView(MessageSink &messages, QWidget *parent = nullptr);

    // The connection the statements run on (not owned).
    void setDatabase(Database *database) { m_database = database; }

    QString RootCode;
    QString RootCaption;
    // When set, the next change of the selected node is not reported (and the flag cleared).
    bool SetColor = false;
    // Node images follow the level instead of whether a node has children and is open.
    bool ImageByLevel = false;
    // The background of the selected node (its text is white); default RGB 0, 128, 192.
    QColor SelectColor() const { return m_selectColor; }
    void setSelectColor(const QColor &colour);

    TreeStatements &statements() { return m_statements; }
    void SetStatements(int which, const QString &statement, int digits, const QString &captionSuffix,
                       const QString &quote, const QString &suffix)
    {
        m_statements.SetStatements(which, statement, digits, captionSuffix, quote, suffix);
    }
    // The children of every node while the children statement is "A".
    void setFixedChildren(const QList<TreeStatements::Child> &children) { m_fixedChildren = children; }
    // Runs before a node's children are read, with the node and its level (root 0).
    void setExpandingHandler(std::function<void(QTreeWidgetItem *node, int level)> handler)
    {
        m_expanding = std::move(handler);
    }

    // Clears the tree and creates the root (RootCode, RootCaption), expanded, so that the first
    // level is read. The root always shows an expand mark. Refused with a warning when the root
    // code or caption is empty.
    void BuildTree();
    // A new last child of parent, or nullptr when parent still holds the placeholder (the child
    // comes with the others when parent is expanded) or there is no root. The new node gets an
    // expand mark by the count statement; a parent given its first child is expanded.
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &name, const QString &code);
    // Gives every node with code the caption.
    void RenameNodes(const QString &code, const QString &caption);
    // Changes the name kept in the node's record.
    static void SetNodeName(QTreeWidgetItem *node, const QString &name);
    // Removes the node (with its children only when alsoChildren; else a node with children is
    // refused with a warning). False when nothing was removed.
    bool RemoveNode(QTreeWidgetItem *node, bool alsoChildren);
    bool ClearTree();

    static QString NodeCode(const QTreeWidgetItem *node);
    static QString NodeName(const QTreeWidgetItem *node);
    // 0 for the root.
    static int NodeLevel(const QTreeWidgetItem *node);
    // True while the node's children are not read yet (it holds only the placeholder).
    static bool HoldsPlaceholder(const QTreeWidgetItem *node);
    QTreeWidgetItem *rootNode() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }
    // Expands the node, reading its children first when they are not read yet.
    void expandNode(QTreeWidgetItem *node);
    // The node image: 0 closed with children, 1 open, 2 without children (or the level).
    static int NodeImage(const QTreeWidgetItem *node);

Q_SIGNALS:
    // The selected node changed (nullptr: none), unless SetColor swallowed the change.
    void nodeSelected(QTreeWidgetItem *node);

private:
    QTreeWidgetItem *appendNode(QTreeWidgetItem *parent, const QString &caption, const QString &name,
                                const QString &code);
    void giveExpandMark(QTreeWidgetItem *node);
    void loadChildren(QTreeWidgetItem *node);
    void onExpanded(QTreeWidgetItem *node);
    void onCollapsed(QTreeWidgetItem *node);
    void onCurrentChanged(QTreeWidgetItem *current);
    void setImage(QTreeWidgetItem *node, int closedImage);
    void refreshImage(QTreeWidgetItem *node);

    MessageSink &m_messages;
    Database *m_database = nullptr;
    TreeStatements m_statements;
    QList<TreeStatements::Child> m_fixedChildren;
    std::function<void(QTreeWidgetItem *, int)> m_expanding;
    QColor m_selectColor{0, 128, 192};
    bool m_loading = false;
};
