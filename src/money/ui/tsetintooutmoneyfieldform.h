#pragma once

#include "money/moneyfielddesigner.h"

#include <QDialog>

#include <array>
#include <functional>

class MessageSink;
class QGridLayout;
class QLabel;
class QPushButton;

// The field designer ("单位收支字段设置窗口"): 21 slot buttons in five rows of four and slot 21
// across the width, each captioned with its row's display name or "未定义", with a read-only
// preview of the input control the entry form will have there; the red hint below; "关闭".
// Clicking a slot opens its slot dialog modally.
class TSetIntoOutMoneyFieldForm : public QDialog
{
    Q_OBJECT
public:
    TSetIntoOutMoneyFieldForm(MoneyFieldDesigner &designer, MessageSink &messages, QWidget *owner);

    std::array<QPushButton *, MoneyFieldChoices::lastSlot> SlotButtons{};
    std::array<QWidget *, MoneyFieldChoices::lastSlot> Previews{};
    QLabel *const HintLabel;
    QPushButton *const CloseButton;

    // Called with each slot dialog just before it runs modally; tests answer it from here.
    std::function<void(QDialog *)> BeforeSlotDialog;

    void SlotClick(int slot);
    // The kind of preview standing beside a slot.
    MoneyFieldChoices::Preview previewKind(int slot) const;

private:
    void showSlot(int slot);

    MoneyFieldDesigner &m_designer;
    MessageSink &m_messages;
    QGridLayout *m_grid;
};
