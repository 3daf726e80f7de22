#pragma once

#include "framework/ui/lookupitems.h"

#include <QComboBox>

class DataSet;
class EditBehaviour;
class FieldBinding;

// A drop-down list bound to a key field: it shows the ListField of the list data set's row whose
// KeyField equals the bound field's value, and a choice writes that row's key into the record.
// Focus colour; the input method is switched to ImeName on every entry and recorded on exit.
class TZBDBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TZBDBLookupComboBox(QWidget *parent = nullptr);

    EditBehaviour &behaviour() const { return *m_behaviour; }
    FieldBinding &binding() const { return *m_binding; }
    void bind(DataSet *set, const QString &fieldName);
    // The list; it is read again now and whenever reloadList() is called.
    void setListSource(DataSet *source, const QString &keyField, const QString &listField);
    void reloadList();
    bool isReadOnly() const { return m_readOnly; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void showKey(const QString &key);

    EditBehaviour *m_behaviour;
    FieldBinding *m_binding;
    LookupItems m_list;
    bool m_readOnly = false;
};
