#include "framework/ui/tzbdblookuplistbox.h"

#include "framework/ui/editbehaviour.h"
#include "framework/ui/fieldbinding.h"

#include <QKeyEvent>

TZBDBLookupListBox::TZBDBLookupListBox(QWidget *parent)
    : QListWidget(parent)
    , m_behaviour(new EditBehaviour(this, nullptr, {false, InputMethodRules::OnEntry::Never}))
    , m_binding(new FieldBinding(this, {[this] { return selectedKey(); },
                                        [this](const QString &key) { showKey(key); },
                                        [this](bool ro) { m_readOnly = ro; },
                                        {}}))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, m_binding, [this] {
        if (m_binding->beginEdit()) {
            m_binding->markModified();
            m_binding->commit();
        } else {
            m_binding->refresh();
        }
    });
}

void TZBDBLookupListBox::bind(DataSet *set, const QString &fieldName)
{
    m_binding->setFieldName(fieldName);
    m_binding->setDataSet(set);
}

void TZBDBLookupListBox::setListSource(DataSet *source, const QString &keyField, const QString &listField)
{
    m_list.setListSource(source, keyField, listField);
    reloadList();
}

void TZBDBLookupListBox::reloadList()
{
    {
        const QSignalBlocker quiet(this);
        clear();
        for (const auto &[key, text] : m_list.read()) {
            auto *item = new QListWidgetItem(text, this);
            item->setData(Qt::UserRole, key);
        }
    }
    m_binding->refresh();
}

QString TZBDBLookupListBox::selectedKey() const
{
    const QListWidgetItem *item = currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TZBDBLookupListBox::showKey(const QString &key)
{
    const QSignalBlocker quiet(this);
    setCurrentRow(-1);
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(Qt::UserRole).toString() == key && !key.isEmpty()) {
            setCurrentRow(row);
            break;
        }
    }
}

// Read-only: the selection stays; Tab still moves on.
void TZBDBLookupListBox::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TZBDBLookupListBox::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    QListWidget::mousePressEvent(event);
}
