#include "framework/ui/tzbdbcomboedit.h"

#include "framework/ui/fieldbinding.h"

TZBDBComboEdit::TZBDBComboEdit(QWidget *parent)
    : TZBComboEdit(parent)
    , m_binding(new FieldBinding(this,
                                 {[this] { return text(); }, [this](const QString &t) { setText(t); },
                                  [this](bool ro) { setReadOnly(ro || !DirectInput()); }, [this] { selectAll(); }},
                                 &behaviour()))
{
    connect(this, &QLineEdit::textEdited, m_binding, &FieldBinding::markModified);
}

void TZBDBComboEdit::bind(DataSet *set, const QString &fieldName)
{
    m_binding->setFieldName(fieldName);
    m_binding->setDataSet(set);
}

bool TZBDBComboEdit::setPicked(const QString &value)
{
    if (!m_binding->beginEdit())
        return false;
    setText(value);
    m_binding->markModified();
    return m_binding->commit();
}
