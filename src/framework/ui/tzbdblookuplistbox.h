#pragma once

#include "framework/ui/lookupitems.h"

#include <QListWidget>

class DataSet;
class EditBehaviour;
class FieldBinding;

// A list bound to a key field: the row of the list data set whose KeyField equals the bound
// field's value is selected, and selecting a row writes its key into the record. Focus colour;
// the input method is only recorded on exit.
class TZBDBLookupListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TZBDBLookupListBox(QWidget *parent = nullptr);

    EditBehaviour &behaviour() const { return *m_behaviour; }
    FieldBinding &binding() const { return *m_binding; }
    void bind(DataSet *set, const QString &fieldName);
    void setListSource(DataSet *source, const QString &keyField, const QString &listField);
    void reloadList();
    bool isReadOnly() const { return m_readOnly; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showKey(const QString &key);
    QString selectedKey() const;

    EditBehaviour *m_behaviour;
    FieldBinding *m_binding;
    LookupItems m_list;
    bool m_readOnly = false;
};
