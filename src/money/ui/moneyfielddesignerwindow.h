#pragma once

#include "money/moneyfielddesigner.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;

// The field designer as the journal opens it: TSetIntoOutMoneyFieldForm, modal over the owner.
class MoneyFieldDesignerWindow : public MoneyFieldDesigner::Window
{
public:
    MoneyFieldDesignerWindow(MessageSink &messages, QWidget *owner);
    void showDesigner(MoneyFieldDesigner &designer) override;

    // Called with the designer just before it runs modally; tests answer it from here.
    std::function<void(QDialog *)> BeforeShow;

private:
    MessageSink &m_messages;
    QPointer<QWidget> m_owner;
};
