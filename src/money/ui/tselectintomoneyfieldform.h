#pragma once

#include "money/moneyfieldslotdialog.h"

#include <QDialog>

class MessageSink;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The slot dialog ("字段选择窗口") of one slot of the field designer: "字段名称", "字段选择",
// "输入方式选择" and "是排序字段"; "确定" confirms by the designer's rules and closes unless they
// refuse, "关闭" leaves without a change.
class TSelectIntoMoneyFieldForm : public QDialog
{
    Q_OBJECT
public:
    TSelectIntoMoneyFieldForm(MoneyFieldDesigner &designer, int slot, MessageSink &messages, QWidget *owner);

    QLineEdit *const NameEdit;
    QComboBox *const FieldBox;
    QRadioButton *const DirectButton;
    QRadioButton *const PickedButton;
    QCheckBox *const SortBox;
    QPushButton *const OKButton;
    QPushButton *const CloseButton;

    MoneyFieldSlotDialog &dialog() { return m_dialog; }
    void OKClick();

private:
    void showState();

    MoneyFieldSlotDialog m_dialog;
    MessageSink &m_messages;
};
