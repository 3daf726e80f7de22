/*
 * Shows the field designer modally over the owner; the dialog is made anew on each call and
 * destroyed when it closes.
 */
#include "money/ui/moneyfielddesignerwindow.h"

#include "money/ui/tsetintooutmoneyfieldform.h"

MoneyFieldDesignerWindow::MoneyFieldDesignerWindow(MessageSink &messages, QWidget *owner)
    : m_messages(messages)
    , m_owner(owner)
{}

void MoneyFieldDesignerWindow::showDesigner(MoneyFieldDesigner &designer)
{
    TSetIntoOutMoneyFieldForm form(designer, m_messages, m_owner);
    if (BeforeShow)
        BeforeShow(&form);
    form.exec();
}
