#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Database;
class MessageSink;
struct AppState;

// The logon of TLogonForm without its window: the names offered in the user box, the check of a
// user number or name with its password against SYS_USER_TABLE, and the counter of failed
// attempts (three are answered with a warning, the fourth ends the logon). The typed values go
// into the statement as quoted values, never as statement text. Database failures raise
// DatabaseError.
class LogonCheck
{
public:
    enum class Result {
        LoggedOn, // the application state holds the user; the dialog closes with OK
        TryAgain, // "错误的用户编号或错误的口令" was shown; the dialog stays open
        Refused   // "您可能是非法的用户,不能登陆系统" was shown; the dialog closes with cancel
    };
    struct User
    {
        QString id;
        QString name;
        bool isSystemUser = false;
    };

    LogonCheck(Database &db, AppState &state, MessageSink &messages);

    // The names of the users who may log on, in the order the database gives them.
    QStringList userNames() const;
    // The enabled user whose number, or else whose name, is user (blanks around it ignored) and
    // whose password is password (blanks around it ignored); none when there is no such user.
    std::optional<User> find(const QString &user, const QString &password) const;
    // One press of OK: on success fills CurrentUserId, CurrentUserName, IsSystemUser and ImeName
    // (the workstation's "ZBCashImes"); otherwise counts the failure and warns.
    Result attempt(const QString &user, const QString &password);
    int failures() const { return m_failures; }

    static constexpr int warnedFailures = 3;

private:
    Database &m_db;
    AppState &m_state;
    MessageSink &m_messages;
    int m_failures = 0;
};
