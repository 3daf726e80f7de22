#pragma once

#include "framework/ui/tzbedit.h"

class DataSet;
class FieldBinding;

// The system's edit bound to a field of a data set (binding()): it shows the current record,
// writes on leaving and on FieldBinding::commitAll(), and restores the stored value on Escape.
class TZBDBEdit : public TZBEdit
{
    Q_OBJECT
public:
    explicit TZBDBEdit(QWidget *parent = nullptr);

    FieldBinding &binding() const { return *m_binding; }
    // DataSource and DataField in one.
    void bind(DataSet *set, const QString &fieldName);

private:
    FieldBinding *m_binding;
};
