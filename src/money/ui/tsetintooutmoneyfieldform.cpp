#include "money/ui/tsetintooutmoneyfieldform.h"

#include "framework/messages/errorhandler.h"
#include "money/ui/tselectintomoneyfieldform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *previewProperty = "previewKind";

QWidget *makePreview(MoneyFieldChoices::Preview kind, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (kind) {
    case MoneyFieldChoices::Preview::Plain: {
        auto *edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        w = edit;
        break;
    }
    case MoneyFieldChoices::Preview::DropDown: {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->lineEdit()->setReadOnly(true);
        w = box;
        break;
    }
    case MoneyFieldChoices::Preview::Date: {
        auto *edit = new QDateEdit(parent);
        edit->setReadOnly(true);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        w = edit;
        break;
    }
    }
    w->setFocusPolicy(Qt::NoFocus);
    w->setProperty(previewProperty, static_cast<int>(kind));
    return w;
}

} // namespace

TSetIntoOutMoneyFieldForm::TSetIntoOutMoneyFieldForm(MoneyFieldDesigner &designer, MessageSink &messages,
                                                     QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , HintLabel(new QLabel(MoneyFieldDesigner::hint(), this))
    , CloseButton(new QPushButton(QStringLiteral("关闭"), this))
    , m_designer(designer)
    , m_messages(messages)
    , m_grid(new QGridLayout)
{
    setWindowTitle(MoneyFieldDesigner::caption());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    HintLabel->setStyleSheet(QStringLiteral("color: red;"));
    HintLabel->setWordWrap(true);
    layout->addWidget(HintLabel);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(CloseButton);
    layout->addLayout(row);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    for (int slot = MoneyFieldChoices::firstSlot; slot <= MoneyFieldChoices::lastSlot; ++slot) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Slot%1").arg(slot));
        button->setAutoDefault(false);
        SlotButtons.at(slot - 1) = button;
        connect(button, &QPushButton::clicked, this, [this, slot] { SlotClick(slot); });
        showSlot(slot);
    }
    for (int c = 1; c < 8; c += 2)
        m_grid->setColumnStretch(c, 1);
}

void TSetIntoOutMoneyFieldForm::showSlot(int slot)
{
    const MoneyFieldDesigner::Slot &s = m_designer.slot(slot);
    QPushButton *button = SlotButtons.at(slot - 1);
    // The caption is the administrator's name for the field: an ampersand is shown, not a shortcut.
    button->setText(QString(s.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    QWidget *&preview = Previews.at(slot - 1);
    if (preview && preview->property(previewProperty).toInt() == static_cast<int>(s.preview))
        return;
    delete preview;
    preview = makePreview(s.preview, this);
    const int row = MoneyFieldDesigner::rowOf(slot);
    const int column = MoneyFieldDesigner::columnOf(slot) * 2;
    if (slot == MoneyFieldChoices::lastSlot) {
        m_grid->addWidget(button, row, 0);
        m_grid->addWidget(preview, row, 1, 1, 7);
    } else {
        m_grid->addWidget(button, row, column);
        m_grid->addWidget(preview, row, column + 1);
    }
}

MoneyFieldChoices::Preview TSetIntoOutMoneyFieldForm::previewKind(int slot) const
{
    return static_cast<MoneyFieldChoices::Preview>(Previews.at(slot - 1)->property(previewProperty).toInt());
}

void TSetIntoOutMoneyFieldForm::SlotClick(int slot)
{
    try {
        TSelectIntoMoneyFieldForm dialog(m_designer, slot, m_messages, this);
        if (BeforeSlotDialog)
            BeforeSlotDialog(&dialog);
        dialog.exec();
        showSlot(slot);
    } catch (...) {
        HandleCurrentError(this);
    }
}
