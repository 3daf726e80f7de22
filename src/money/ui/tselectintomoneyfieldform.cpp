/*
 * Edits one slot of the field designer through the MoneyFieldSlotDialog it holds. Each widget's
 * signal writes its change into m_dialog, and showState copies m_dialog's name, choice, mode, sort
 * flag and locks back into the widgets. OKClick lets m_dialog confirm by the designer's rules, and
 * either closes or reports the refusal and stays open.
 */
#include "money/ui/tselectintomoneyfieldform.h"

#include "framework/messages/messagesink.h"
#include "framework/messages/outcome.h"
#include "framework/sql/databaseerror.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TSelectIntoMoneyFieldForm::TSelectIntoMoneyFieldForm(MoneyFieldDesigner &designer, int slot, MessageSink &messages,
                                                     QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , NameEdit(new QLineEdit(this))
    , FieldBox(new QComboBox(this))
    , DirectButton(new QRadioButton(QStringLiteral("直接输入"), this))
    , PickedButton(new QRadioButton(QStringLiteral("选择输入"), this))
    , SortBox(new QCheckBox(QStringLiteral("是排序字段"), this))
    , OKButton(new QPushButton(QStringLiteral("确定"), this))
    , CloseButton(new QPushButton(QStringLiteral("关闭"), this))
    , m_dialog(designer, slot)
    , m_messages(messages)
{
    setWindowTitle(MoneyFieldSlotDialog::caption());
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    FieldBox->setObjectName(QStringLiteral("FieldBox"));
    // The empty first item is the no-choice entry; showState falls back to it when the dialog's
    // choice is not in the list.
    FieldBox->addItem(QString());
    FieldBox->addItems(MoneyFieldSlotDialog::choiceNames());
    auto *modes = new QGroupBox(QStringLiteral("输入方式选择"), this);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->addWidget(DirectButton);
    modeRow->addWidget(PickedButton);
    auto *group = new QButtonGroup(this);
    group->addButton(DirectButton);
    group->addButton(PickedButton);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("字段名称"), NameEdit);
    form->addRow(QStringLiteral("字段选择"), FieldBox);
    layout->addLayout(form);
    layout->addWidget(modes);
    layout->addWidget(SortBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    // Neither button becomes the default, so pressing Enter in an edit does not trigger OK or
    // Close.
    OKButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);

    // The widgets take the slot's current state before any handler is connected.
    showState();
    connect(NameEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The dialog may keep a different name than the one typed; the edit is then set back to
        // that name. This emits textChanged once more with an equal value, which ends the cycle.
        m_dialog.setDisplayName(text);
        if (NameEdit->text() != m_dialog.displayName())
            NameEdit->setText(m_dialog.displayName());
    });
    connect(FieldBox, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        m_dialog.setChoice(text);
        // The whole state is redisplayed after a choice, because the mode, the locks and the sort
        // flag are all read back from the dialog.
        showState();
    });
    connect(DirectButton, &QRadioButton::clicked, this, [this] {
        m_dialog.setMode(MoneyFieldChoices::InputMode::Direct);
        showState();
    });
    connect(PickedButton, &QRadioButton::clicked, this, [this] {
        m_dialog.setMode(MoneyFieldChoices::InputMode::Picked);
        showState();
    });
    connect(SortBox, &QCheckBox::toggled, this, [this](bool on) { m_dialog.setSortable(on); });
    connect(OKButton, &QPushButton::clicked, this, &TSelectIntoMoneyFieldForm::OKClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectIntoMoneyFieldForm::showState()
{
    // The blockers keep setText, setCurrentIndex and setChecked from re-entering the handlers. The
    // radio buttons need none, because their handlers listen to clicked, which setChecked does not
    // emit.
    const QSignalBlocker b1(NameEdit), b2(FieldBox), b3(SortBox);
    if (NameEdit->text() != m_dialog.displayName())
        NameEdit->setText(m_dialog.displayName());
    // A choice missing from the list gives findText -1, and qMax turns that into 0, the empty
    // item.
    FieldBox->setCurrentIndex(qMax(0, FieldBox->findText(m_dialog.choice())));
    FieldBox->setEnabled(!m_dialog.choiceLocked());
    DirectButton->setChecked(m_dialog.mode() == MoneyFieldChoices::InputMode::Direct);
    PickedButton->setChecked(m_dialog.mode() == MoneyFieldChoices::InputMode::Picked);
    DirectButton->setEnabled(!m_dialog.modeLocked());
    PickedButton->setEnabled(!m_dialog.modeLocked());
    SortBox->setChecked(m_dialog.sortable());
}

void TSelectIntoMoneyFieldForm::OKClick()
{
    // The name is copied once more so that the text as shown is what gets confirmed.
    m_dialog.setDisplayName(NameEdit->text());
    const MoneyFieldTable::SlotResult result = m_dialog.confirm();
    // Any result other than Refused closes the dialog as accepted; a refusal is shown, and focus
    // moves to the name when the result asks for it.
    if (result.kind != MoneyFieldTable::SlotResult::Kind::Refused) {
        accept();
        return;
    }
    ShowOutcome(m_messages, result.refusal);
    if (result.focusName)
        NameEdit->setFocus();
}
