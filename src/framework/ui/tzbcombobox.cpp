#include "framework/ui/tzbcombobox.h"

#include "framework/ui/editbehaviour.h"

#include <QCompleter>
#include <QLineEdit>

namespace {

QLineEdit *editableLine(QComboBox *combo)
{
    combo->setEditable(true);
    // Typed text stays text: it is not added to the list on Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Completion keeps the case the operator types: "a" never turns into a user named "Admin".
    if (combo->completer())
        combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return combo->lineEdit();
}

} // namespace

TZBComboBox::TZBComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_behaviour(new EditBehaviour(this, editableLine(this), {}))
{}
