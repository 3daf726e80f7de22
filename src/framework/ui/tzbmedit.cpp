#include "framework/ui/tzbmedit.h"

#include "framework/ui/editbehaviour.h"

TZBMEdit::TZBMEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_behaviour(new EditBehaviour(this, this, {false, InputMethodRules::OnEntry::Always}))
{}
