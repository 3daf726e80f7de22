#include "framework/ui/lookupitems.h"

#include "framework/query/dataset.h"
#include "framework/text/decimaltext.h"

void LookupItems::setListSource(DataSet *source, const QString &keyField, const QString &listField)
{
    m_source = source;
    m_keyField = keyField;
    m_listField = listField;
}

QList<std::pair<QString, QString>> LookupItems::read() const
{
    QList<std::pair<QString, QString>> items;
    if (!m_source || !m_source->isActive())
        return items;
    const int key = m_source->fieldIndex(m_keyField);
    const int shown = m_source->fieldIndex(m_listField.isEmpty() ? m_keyField : m_listField);
    if (key < 0 || shown < 0)
        return items;
    for (int row = 0; row < m_source->recordCount(); ++row)
        items.append({DecimalText::valueText(m_source->valueAt(row, key)),
                      DecimalText::valueText(m_source->valueAt(row, shown))});
    return items;
}
