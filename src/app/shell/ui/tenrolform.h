#pragma once

#include "app/shell/enrolment.h"

#include <QDialog>

#include <functional>

class BusyWindow;
class Database;
class MessageSink;
class QComboBox;
class QLabel;
class QPushButton;
class TZBComboBox;
class TZBEdit;
struct AppState;

// The enrolment dialog "注册窗口" of a new installation: the organisation, the first
// administrator and their password. "确认F3" runs the enrolment (Enrolment), then hides the
// dialog and runs the settings dialog (runSettings), seeds the report templates under the busy
// window, and ends with Accepted; "关闭F4" ends with Rejected.
class TEnrolForm : public QDialog
{
    Q_OBJECT
public:
    TEnrolForm(Database &db, AppState &state, MessageSink &messages, BusyWindow &busy,
               std::function<void()> runSettings, QWidget *parent = nullptr);

    QPushButton *Button_Ok;
    QPushButton *Button_Close;
    TZBEdit *edit(Enrolment::Field field) const;
    TZBComboBox *ImeBox;

    EnrolmentEntries entries() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enrol();

    Database &m_db;
    MessageSink &m_messages;
    BusyWindow &m_busy;
    Enrolment m_enrolment;
    std::function<void()> m_runSettings;
    QList<TZBEdit *> m_edits; // in the order of Enrolment::Field
};
