#include "framework/ui/tzbtreeview.h"

#include "framework/messages/guarded.h"
#include "framework/messages/messagesink.h"

#include <QIcon>
#include <QStyle>

namespace {

enum Role { CodeRole = Qt::UserRole + 1, NameRole, RecordRole, ImageRole };

const QString placeholderCaption = QStringLiteral("temp");

} // namespace

TZBTreeView::TZBTreeView(MessageSink &messages, QWidget *parent)
    : QTreeWidget(parent)
    , m_messages(messages)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectColor(m_selectColor);
    // The signals' arguments are taken here: the guarded command itself runs without any.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { guarded(this, [this, node] { onExpanded(node); })(); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *node) { guarded(this, [this, node] { onCollapsed(node); })(); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { guarded(this, [this, current] { onCurrentChanged(current); })(); });
}

void TZBTreeView::setSelectColor(const QColor &colour)
{
    m_selectColor = colour;
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, colour);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(p);
}

QString TZBTreeView::NodeCode(const QTreeWidgetItem *node)
{
    return node ? node->data(0, CodeRole).toString() : QString();
}

QString TZBTreeView::NodeName(const QTreeWidgetItem *node)
{
    return node ? node->data(0, NameRole).toString() : QString();
}

int TZBTreeView::NodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

bool TZBTreeView::HoldsPlaceholder(const QTreeWidgetItem *node)
{
    return node && node->childCount() == 1 && !node->child(0)->data(0, RecordRole).toBool() &&
           node->child(0)->text(0) == placeholderCaption;
}

int TZBTreeView::NodeImage(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ImageRole).toInt() : -1;
}

void TZBTreeView::setImage(QTreeWidgetItem *node, int image)
{
    if (ImageByLevel)
        image = NodeLevel(node);
    node->setData(0, ImageRole, image);
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon,
                                                   QStyle::SP_FileIcon};
    node->setIcon(0, style()->standardIcon(icons[image >= 0 && image < 3 ? image : 0]));
}

void TZBTreeView::refreshImage(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (node->childCount() == 0)
        setImage(node, 2);
    else
        setImage(node, node->isExpanded() ? 1 : 0);
}

void TZBTreeView::BuildTree()
{
    if (RootCode.isEmpty() || RootCaption.isEmpty()) {
        m_messages.warning(QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    ClearTree();
    QTreeWidgetItem *root = appendNode(nullptr, RootCaption, RootCaption, RootCode);
    if (!HoldsPlaceholder(root) && root->childCount() == 0)
        root->addChild(new QTreeWidgetItem(QStringList{placeholderCaption}));
    setImage(root, 0);
    expandNode(root);
}

QTreeWidgetItem *TZBTreeView::AddNode(QTreeWidgetItem *parent, const QString &name, const QString &code)
{
    if (!rootNode()) {
        m_messages.warning(QStringLiteral("必须有头节点数据及未节点数据"));
        return nullptr;
    }
    if (!parent || HoldsPlaceholder(parent))
        return nullptr;
    QTreeWidgetItem *node = appendNode(parent, m_statements.caption(name), name, code);
    refreshImage(parent);
    return node;
}

// Adds the node with its record and, by the count statement, its placeholder. A parent that has
// just got its first child is opened (outside reading, where the parent opens anyway).
QTreeWidgetItem *TZBTreeView::appendNode(QTreeWidgetItem *parent, const QString &caption, const QString &name,
                                         const QString &code)
{
    auto *node = new QTreeWidgetItem(QStringList{caption});
    node->setData(0, CodeRole, code);
    node->setData(0, NameRole, name);
    node->setData(0, RecordRole, true);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    giveExpandMark(node);
    refreshImage(node);
    if (parent && parent->childCount() == 1 && !m_loading)
        parent->setExpanded(true);
    return node;
}

void TZBTreeView::giveExpandMark(QTreeWidgetItem *node)
{
    if (!m_database && !m_statements.markWithoutCounting())
        return;
    if (m_statements.markWithoutCounting() || m_statements.showsExpandMark(*m_database, NodeCode(node)))
        node->addChild(new QTreeWidgetItem(QStringList{placeholderCaption}));
}

void TZBTreeView::expandNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (HoldsPlaceholder(node))
        loadChildren(node);
    node->setExpanded(true);
    refreshImage(node);
}

// The children are read before the placeholder goes, so that a failed statement leaves the node
// as it was, to be read on the next expanding.
void TZBTreeView::loadChildren(QTreeWidgetItem *node)
{
    if (!HoldsPlaceholder(node))
        return;
    if (m_expanding)
        m_expanding(node, NodeLevel(node));
    if (!node->data(0, RecordRole).toBool()) {
        m_messages.warning(QStringLiteral("节点空"));
        return;
    }
    QList<TreeStatements::Child> children;
    if (m_statements.fixedChildren())
        children = m_fixedChildren;
    else if (m_database)
        children = m_statements.readChildren(*m_database, NodeCode(node));
    struct Loading
    {
        bool &flag;
        explicit Loading(bool &f)
            : flag(f)
        {
            flag = true;
        }
        ~Loading() { flag = false; }
    } loading(m_loading);
    delete node->takeChild(0);
    for (const TreeStatements::Child &child : children)
        appendNode(node, m_statements.caption(child.name), child.name, child.code);
}

void TZBTreeView::onExpanded(QTreeWidgetItem *node)
{
    if (HoldsPlaceholder(node))
        loadChildren(node);
    refreshImage(node);
}

void TZBTreeView::onCollapsed(QTreeWidgetItem *node)
{
    refreshImage(node);
}

void TZBTreeView::onCurrentChanged(QTreeWidgetItem *current)
{
    if (SetColor) {
        SetColor = false;
        return;
    }
    Q_EMIT nodeSelected(current);
}

void TZBTreeView::RenameNodes(const QString &code, const QString &caption)
{
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.append(topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeLast();
        if (node->data(0, RecordRole).toBool() && NodeCode(node) == code)
            node->setText(0, caption);
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
}

void TZBTreeView::SetNodeName(QTreeWidgetItem *node, const QString &name)
{
    if (node && node->data(0, RecordRole).toBool())
        node->setData(0, NameRole, name);
}

bool TZBTreeView::RemoveNode(QTreeWidgetItem *node, bool alsoChildren)
{
    if (!node)
        return false;
    if (node->childCount() > 0 && !alsoChildren) {
        m_messages.warning(QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    QTreeWidgetItem *parent = node->parent();
    delete node;
    refreshImage(parent);
    refreshImage(currentItem());
    return true;
}

bool TZBTreeView::ClearTree()
{
    clear();
    return true;
}
