#include "framework/ui/tzbdblookupcombobox.h"

#include "framework/ui/editbehaviour.h"
#include "framework/ui/fieldbinding.h"

#include <QKeyEvent>

TZBDBLookupComboBox::TZBDBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_behaviour(new EditBehaviour(this, nullptr, {false, InputMethodRules::OnEntry::Always}))
    , m_binding(new FieldBinding(this, {[this] { return currentData().toString(); },
                                        [this](const QString &key) { showKey(key); },
                                        [this](bool ro) { m_readOnly = ro; },
                                        {}}))
{
    connect(this, &QComboBox::activated, m_binding, [this] {
        if (m_binding->beginEdit()) {
            m_binding->markModified();
            m_binding->commit();
        } else {
            m_binding->refresh();
        }
    });
}

void TZBDBLookupComboBox::bind(DataSet *set, const QString &fieldName)
{
    m_binding->setFieldName(fieldName);
    m_binding->setDataSet(set);
}

void TZBDBLookupComboBox::setListSource(DataSet *source, const QString &keyField, const QString &listField)
{
    m_list.setListSource(source, keyField, listField);
    reloadList();
}

void TZBDBLookupComboBox::reloadList()
{
    const QSignalBlocker quiet(this);
    clear();
    for (const auto &[key, text] : m_list.read())
        addItem(text, key);
    m_binding->refresh();
}

void TZBDBLookupComboBox::showKey(const QString &key)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(key.isEmpty() ? -1 : findData(key));
}

// Read-only: the list neither opens nor changes; Tab still moves on.
void TZBDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TZBDBLookupComboBox::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    QComboBox::mousePressEvent(event);
}

void TZBDBLookupComboBox::wheelEvent(QWheelEvent *event)
{
    if (m_readOnly)
        return;
    QComboBox::wheelEvent(event);
}
