#pragma once

#include <QDialog>

class MessageSink;
class QPushButton;
class TZBEdit;

// The year-and-month window ("收支年月输入窗口"): filled from a ledger month label, the year edit
// in front, Enter moving to the next edit; "确定[F3]" (F3) checks both edits and closes with OK,
// "关闭[F12]" (F12) cancels. After OK the caller joins Year() and Month() into a new label.
class TSelectMonthForm : public QDialog
{
    Q_OBJECT
public:
    TSelectMonthForm(MessageSink &messages, QWidget *owner);

    TZBEdit *const YearEdit;
    TZBEdit *const MonthEdit;
    QPushButton *const OKButton;
    QPushButton *const CloseButton;

    void setStartText(const QString &label);
    QString Year() const;
    QString Month() const;
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MessageSink &m_messages;
};
