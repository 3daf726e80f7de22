#pragma once

#include "framework/ui/tzbcombobox.h"

class DataSet;
class FieldBinding;

// The combo box bound to a text field of a data set (binding()): its items are suggestions, its
// text is the field's value; see TZBDBEdit.
class TZBDBComboBox : public TZBComboBox
{
    Q_OBJECT
public:
    explicit TZBDBComboBox(QWidget *parent = nullptr);

    FieldBinding &binding() const { return *m_binding; }
    void bind(DataSet *set, const QString &fieldName);

private:
    FieldBinding *m_binding;
};
