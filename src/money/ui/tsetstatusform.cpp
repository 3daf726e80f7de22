#include "money/ui/tsetstatusform.h"

#include "framework/messages/messagesink.h"
#include "framework/ui/dialogkeys.h"
#include "money/entryservice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSetStatusForm::TSetStatusForm(const QString &current, MessageSink &messages, QWidget *owner)
    : QDialog(owner)
    , StatusBox(new QComboBox(this))
    , OKButton(new QPushButton(QStringLiteral("确定[F3]"), this))
    , CloseButton(new QPushButton(QStringLiteral("关闭[F4]"), this))
    , m_messages(messages)
{
    setWindowTitle(QStringLiteral("状态选择窗口"));
    setObjectName(QStringLiteral("SetStatusForm"));
    StatusBox->setObjectName(QStringLiteral("StatusBox"));
    StatusBox->addItems({EntryService::unaudited(), EntryService::audited()});
    StatusBox->setCurrentText(EntryService::proposedStatus(current));
    StatusBox->setMinimumWidth(140);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("状态"), this));
    row->addWidget(StatusBox, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    OKButton->setDefault(false);
    OKButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);
    auto *keys = new DialogKeys(this);
    keys->bind(Qt::Key_F3, OKButton);
    keys->bind(Qt::Key_F4, CloseButton);
    connect(OKButton, &QPushButton::clicked, this, &TSetStatusForm::OKClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSetStatusForm::chosen() const
{
    return StatusBox->currentIndex() < 0 ? QString() : StatusBox->currentText();
}

void TSetStatusForm::OKClick()
{
    const QString refusal = EntryService::statusChoiceRefusal(chosen());
    if (!refusal.isEmpty()) {
        m_messages.warning(refusal);
        return;
    }
    accept();
}

std::optional<QString> TSetStatusForm::choose(const QString &current, MessageSink &messages, QWidget *owner)
{
    TSetStatusForm form(current, messages, owner);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.chosen();
}
