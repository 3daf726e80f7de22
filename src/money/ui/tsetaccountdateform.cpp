#include "money/ui/tsetaccountdateform.h"

#include "framework/messages/messagesink.h"
#include "framework/messages/outcome.h"
#include "framework/ui/formsupport.h"
#include "money/ledgerservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSetAccountDateForm::TSetAccountDateForm(Database &db, MessageSink &messages, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DayBox(new QComboBox(this))
    , OKButton(FormSupport::rowButton(this, QStringLiteral("确定"), QStringLiteral("dialog-ok")))
    , CloseButton(FormSupport::rowButton(this, QStringLiteral("关闭"), QStringLiteral("window-close")))
    , m_db(db)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("SetAccountDateForm"));
    setWindowTitle(QStringLiteral("台帐年月日期设置窗口"));
    DayBox->setObjectName(QStringLiteral("DayBox"));
    for (int day = 1; day <= 31; ++day)
        DayBox->addItem(QString::number(day) + QStringLiteral("号"), day);
    DayBox->setCurrentIndex(LedgerService::closingDay(db) - 1);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("日期选择"), DayBox);
    layout->addLayout(form);
    auto *help = new QLabel(QStringLiteral("不选择或选择31号就是以帐款日期所在月为\n"
                                           "台帐年月。选择28号，比如台帐年月是：2008年9月\n"
                                           "的收入和支出的帐款日期范围：大于2008年8月28日\n"
                                           "并且 小于等于2008年9月28日 。"),
                            this);
    help->setObjectName(QStringLiteral("HelpLabel"));
    help->setFrameShape(QFrame::Panel);
    help->setFrameShadow(QFrame::Sunken);
    help->setMargin(6);
    layout->addWidget(help);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(OKButton);
    row->addWidget(CloseButton);
    layout->addLayout(row);
    connect(OKButton, &QPushButton::clicked, this, &TSetAccountDateForm::OKClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

int TSetAccountDateForm::chosenDay() const
{
    return DayBox->currentIndex() < 0 ? 0 : DayBox->currentData().toInt();
}

void TSetAccountDateForm::OKClick()
{
    if (ShowOutcome(m_messages, LedgerService::setClosingDay(m_db, chosenDay())))
        accept();
}
