#pragma once

#include "framework/query/dataset.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <utility>

// The list of a lookup control: the rows of a list data set as pairs of key (KeyField) and shown
// text (ListField), in the data set's order. The data set is not owned.
class LookupItems
{
public:
    DataSet *ListSource() const { return m_source; }
    void setListSource(DataSet *source, const QString &keyField, const QString &listField);
    const QString &KeyField() const { return m_keyField; }
    const QString &ListField() const { return m_listField; }

    // The pairs now; empty while the list data set is closed or lacks a field.
    QList<std::pair<QString, QString>> read() const;

private:
    QPointer<DataSet> m_source;
    QString m_keyField;
    QString m_listField;
};
