#pragma once

#include <QDialog>

class Database;
class QButtonGroup;
class QCheckBox;
class QPushButton;
struct AppState;

// The settings dialog "编号方式设置窗口": how amounts are shown, which numbers the system fills
// in, the start-up backup, and the journal's numbering mode (AutoIdSettings). Its one button
// "确定" stores them and closes; Escape and closing the window press it too, so what is shown is
// always what is stored.
class TSetAutoIDForm : public QDialog
{
    Q_OBJECT
public:
    TSetAutoIDForm(Database &db, AppState &state, QWidget *parent = nullptr);

    QCheckBox *AccountingFormatBox;
    QCheckBox *MoneyIdBox;
    QCheckBox *EmployeeIdBox;
    QCheckBox *BackupBox;
    QButtonGroup *NumberingGroup; // ids 0 to 3
    QPushButton *ButtonOK;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void store();

    Database &m_db;
    AppState &m_state;
};
