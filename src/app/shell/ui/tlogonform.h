#pragma once

#include <QDialog>

class LogonCheck;
class QPushButton;
class TZBComboBox;
class TZBEdit;
struct AppState;

// The logon dialog "用户登陆窗口": a user number or name, its password, OK and cancel. The check
// and the counter of failed attempts are LogonCheck's; the dialog ends with Accepted when a user
// logged on, with Rejected on cancel or the fourth failure.
class TLogonForm : public QDialog
{
    Q_OBJECT
public:
    TLogonForm(LogonCheck &check, AppState &state, QWidget *parent = nullptr);

    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    TZBComboBox *UserIDBox;
    TZBEdit *PasswordEdit;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void logon();

    LogonCheck &m_check;
};
