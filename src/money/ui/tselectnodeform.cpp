#include "money/ui/tselectnodeform.h"

#include "framework/messages/messagesink.h"
#include "framework/ui/tzbtreeview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSelectNodeForm::TSelectNodeForm(Database &db, MessageSink &messages, PickerRules::Picker picker, QWidget *parent)
    : QDialog(parent)
    , Tree(new TZBTreeView(messages, this))
    , OkButton(new QPushButton(QStringLiteral("确定"), this))
    , CloseButton(new QPushButton(QStringLiteral("关闭"), this))
    , m_picker(picker)
    , m_db(db)
    , m_messages(messages)
    , m_body(new QHBoxLayout)
{
    setWindowTitle(PickerRules::caption(picker));
    setModal(true);
    Tree->setDatabase(&db);
    auto *layout = new QVBoxLayout(this);
    m_body->addWidget(Tree, 1);
    layout->addLayout(m_body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
    resize(360, 420);
}

QTreeWidgetItem *TSelectNodeForm::selectedNode() const
{
    return Tree->currentItem();
}

bool TSelectNodeForm::ok()
{
    if (!selectedNode()) {
        m_messages.warning(PickerRules::noSelection(m_picker));
        return false;
    }
    accept();
    return true;
}
