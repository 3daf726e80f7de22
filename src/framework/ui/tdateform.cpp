#include "framework/ui/tdateform.h"

#include "framework/ui/formsupport.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDateForm::TDateForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , Calendar(new QCalendarWidget(this))
    , TitleLabel(new QLabel(this))
    , PriorYearButton(FormSupport::rowButton(this, QStringLiteral("<<"), {}))
    , PriorMonthButton(FormSupport::rowButton(this, QStringLiteral("<"), {}))
    , NextMonthButton(FormSupport::rowButton(this, QStringLiteral(">"), {}))
    , NextYearButton(FormSupport::rowButton(this, QStringLiteral(">>"), {}))
    , OKButton(FormSupport::rowButton(this, QStringLiteral("确定[F3]"), {}))
    , CloseButton(FormSupport::rowButton(this, QStringLiteral("关闭[F4]"), {}))
{
    setWindowTitle(QStringLiteral("日期选择窗口"));
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    TitleLabel->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(PriorYearButton);
    top->addWidget(PriorMonthButton);
    top->addWidget(TitleLabel, 1);
    top->addWidget(NextMonthButton);
    top->addWidget(NextYearButton);
    layout->addLayout(top);
    layout->addWidget(Calendar, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKButton);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
    for (QPushButton *b : {PriorYearButton, PriorMonthButton, NextMonthButton, NextYearButton, OKButton, CloseButton})
        b->setAutoDefault(false);

    const auto shift = [this](int years, int months) { setDate(date().addYears(years).addMonths(months)); };
    connect(PriorYearButton, &QPushButton::clicked, this, [shift] { shift(-1, 0); });
    connect(PriorMonthButton, &QPushButton::clicked, this, [shift] { shift(0, -1); });
    connect(NextMonthButton, &QPushButton::clicked, this, [shift] { shift(0, 1); });
    connect(NextYearButton, &QPushButton::clicked, this, [shift] { shift(1, 0); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateForm::showTitle);
    connect(Calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        // Paging keeps the day where the month has it.
        const QDate d = date();
        const QDate first(year, month, 1);
        if (d.year() != year || d.month() != month)
            Calendar->setSelectedDate(first.addDays(qMin(d.day(), first.daysInMonth()) - 1));
    });
    showTitle();
}

QDate TDateForm::date() const
{
    return Calendar->selectedDate();
}

void TDateForm::setDate(QDate date)
{
    if (!date.isValid())
        return;
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
    showTitle();
}

void TDateForm::showTitle()
{
    TitleLabel->setText(date().toString(QStringLiteral("yyyy-MM-dd")));
}

void TDateForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3)
        accept();
    else if (event->key() == Qt::Key_F4)
        reject();
    else
        QDialog::keyPressEvent(event);
}
