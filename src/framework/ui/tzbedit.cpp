#include "framework/ui/tzbedit.h"

#include "framework/ui/editbehaviour.h"

TZBEdit::TZBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_behaviour(new EditBehaviour(this, this, {}))
{}
