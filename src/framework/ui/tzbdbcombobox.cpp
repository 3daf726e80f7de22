#include "framework/ui/tzbdbcombobox.h"

#include "framework/ui/fieldbinding.h"

#include <QLineEdit>

TZBDBComboBox::TZBDBComboBox(QWidget *parent)
    : TZBComboBox(parent)
    , m_binding(
          new FieldBinding(this,
                           {[this] { return currentText(); }, [this](const QString &t) { setEditText(t); },
                            [this](bool ro) { lineEdit()->setReadOnly(ro); }, [this] { lineEdit()->selectAll(); }},
                           &behaviour()))
{
    connect(lineEdit(), &QLineEdit::textEdited, m_binding, &FieldBinding::markModified);
    // A choice from the list is a change like typing, made while the record is being edited.
    connect(this, &QComboBox::activated, m_binding, [this] {
        if (!lineEdit()->isReadOnly() && m_binding->beginEdit())
            m_binding->markModified();
        else
            m_binding->refresh();
    });
}

void TZBDBComboBox::bind(DataSet *set, const QString &fieldName)
{
    m_binding->setFieldName(fieldName);
    m_binding->setDataSet(set);
}
