#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The date window ("日期选择窗口"): a calendar with buttons for the previous and next month and
// year, a title showing the selected date as "YYYY-MM-DD"; "确定[F3]" (F3, a double click on a
// day) confirms, "关闭[F4]" (F4) cancels.
class TDateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDateForm(QWidget *owner);

    QCalendarWidget *const Calendar;
    QLabel *const TitleLabel;
    QPushButton *const PriorYearButton, *const PriorMonthButton, *const NextMonthButton, *const NextYearButton;
    QPushButton *const OKButton, *const CloseButton;

    QDate date() const;
    void setDate(QDate date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showTitle();
};
