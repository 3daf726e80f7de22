#include "framework/ui/tfindsimpleformdialog.h"

#include "framework/ui/findwindow.h"

#include <QFont>

TFindSimpleFormDialog::TFindSimpleFormDialog(const FormContext &context, QWidget *owner)
    : FindDialogBase(FindCondition::Variant::Simple, context, owner)
{}

const SqlStatement &TFindSimpleFormDialog::Condition() const
{
    return window()->condition();
}

void TFindSimpleFormDialog::prepareWindow()
{
    QFont font = window()->font();
    font.setFamilies(Language != 0 ? QStringList{QStringLiteral("Noto Sans CJK TC")}
                                   : QStringList{QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(Language != 0 ? 11 : 9);
    window()->setFont(font);
}
