#include "framework/ui/tselectmonthform.h"

#include "framework/grid/yearmonthinput.h"
#include "framework/messages/messagesink.h"
#include "framework/ui/formsupport.h"
#include "framework/ui/tzbedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TSelectMonthForm::TSelectMonthForm(MessageSink &messages, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , YearEdit(new TZBEdit(this))
    , MonthEdit(new TZBEdit(this))
    , OKButton(FormSupport::rowButton(this, QStringLiteral("确定[F3]"), {}))
    , CloseButton(FormSupport::rowButton(this, QStringLiteral("关闭[F12]"), {}))
    , m_messages(messages)
{
    setWindowTitle(YearMonthInput::caption());
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    MonthEdit->setObjectName(QStringLiteral("MonthEdit"));
    YearEdit->setMaxLength(4);
    MonthEdit->setMaxLength(2);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("收支年份"), YearEdit);
    form->addRow(QStringLiteral("收支月份"), MonthEdit);
    layout->addLayout(form);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(OKButton);
    row->addWidget(CloseButton);
    layout->addLayout(row);
    OKButton->setAutoDefault(false);
    CloseButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &TSelectMonthForm::OKClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectMonthForm::setStartText(const QString &label)
{
    const YearMonthInput::Pieces pieces = YearMonthInput::split(label);
    YearEdit->setText(pieces.year);
    MonthEdit->setText(pieces.month);
}

QString TSelectMonthForm::Year() const
{
    return YearEdit->text();
}

QString TSelectMonthForm::Month() const
{
    return MonthEdit->text();
}

void TSelectMonthForm::OKClick()
{
    const YearMonthInput::Check check = YearMonthInput::check(Year(), Month());
    if (!check.outcome) {
        m_messages.warning(check.outcome.message());
        (check.focus == YearMonthInput::Edit::Year ? YearEdit : MonthEdit)->setFocus();
        return;
    }
    accept();
}

void TSelectMonthForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        YearEdit->setFocus();
}

void TSelectMonthForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        OKClick();
        return;
    case Qt::Key_F12:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
