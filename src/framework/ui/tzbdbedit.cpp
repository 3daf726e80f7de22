#include "framework/ui/tzbdbedit.h"

#include "framework/ui/fieldbinding.h"

TZBDBEdit::TZBDBEdit(QWidget *parent)
    : TZBEdit(parent)
    , m_binding(new FieldBinding(this,
                                 {[this] { return text(); }, [this](const QString &t) { setText(t); },
                                  [this](bool ro) { setReadOnly(ro); }, [this] { selectAll(); }},
                                 &behaviour()))
{
    connect(this, &QLineEdit::textEdited, m_binding, &FieldBinding::markModified);
}

void TZBDBEdit::bind(DataSet *set, const QString &fieldName)
{
    m_binding->setFieldName(fieldName);
    m_binding->setDataSet(set);
}
