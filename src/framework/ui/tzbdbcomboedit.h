#pragma once

#include "framework/ui/tzbcomboedit.h"

class DataSet;
class FieldBinding;

// The edit with a button, bound to a field of a data set (binding()); see TZBDBEdit.
class TZBDBComboEdit : public TZBComboEdit
{
    Q_OBJECT
public:
    explicit TZBDBComboEdit(QWidget *parent = nullptr);

    FieldBinding &binding() const { return *m_binding; }
    void bind(DataSet *set, const QString &fieldName);
    // Puts a value picked with the button into the control and the record being edited.
    bool setPicked(const QString &value);

private:
    FieldBinding *m_binding;
};
