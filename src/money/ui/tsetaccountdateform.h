#pragma once

#include <QDialog>

class Database;
class MessageSink;
class QComboBox;
class QPushButton;

// The closing-day dialog ("台帐年月日期设置窗口"): the day of the month on which a ledger month
// ends, chosen from "1号" to "31号" (preset to the stored one) with a help text. "确定" stores
// the chosen day as "GACCOUNT_DAY" (0 when none is chosen) and closes; "关闭" stores nothing.
class TSetAccountDateForm : public QDialog
{
    Q_OBJECT
public:
    TSetAccountDateForm(Database &db, MessageSink &messages, QWidget *owner);

    QComboBox *const DayBox;
    QPushButton *const OKButton;
    QPushButton *const CloseButton;

    // The chosen day, 0 when none is chosen.
    int chosenDay() const;
    void OKClick();

private:
    Database &m_db;
    MessageSink &m_messages;
};
