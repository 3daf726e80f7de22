#include "app/shell/logoncheck.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/system/workstationsettings.h"
#include "framework/text/textfunctions.h"

#include <QSqlQuery>

LogonCheck::LogonCheck(Database &db, AppState &state, MessageSink &messages)
    : m_db(db)
    , m_state(state)
    , m_messages(messages)
{}

QStringList LogonCheck::userNames() const
{
    QStringList names;
    QSqlQuery query = OpenSql(m_db, SqlStatement("SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

std::optional<LogonCheck::User> LogonCheck::find(const QString &user, const QString &password) const
{
    const QString t = TrimBlanks(user);
    const QString p = TrimBlanks(password);
    SqlStatement s("SELECT  USE_ID,USE_NAME,SYS_USER,STOP_RIGHT from SYS_USER_TABLE where ((USE_ID = ");
    s.text(t).append(") OR (USE_NAME = ").text(t).append("))  and USE_PASSWORD = ").text(p);
    s.append(" and STOP_RIGHT ='有效'");
    QSqlQuery query = OpenSql(m_db, s);
    std::optional<User> found;
    while (query.next()) {
        const User row{query.value(0).toString(), query.value(1).toString(),
                       query.value(2).toString() == QStringLiteral("是")};
        // The number identifies a user; a name that happens to equal another user's number
        // must not decide who is logged on.
        if (row.id == t)
            return row;
        if (!found)
            found = row;
    }
    return found;
}

LogonCheck::Result LogonCheck::attempt(const QString &user, const QString &password)
{
    if (const std::optional<User> found = find(user, password)) {
        m_state.CurrentUserName = found->name;
        m_state.CurrentUserId = found->id;
        m_state.IsSystemUser = found->isSystemUser;
        m_state.ImeName = WorkstationSettings::read(QStringLiteral("ZBCashImes"));
        return Result::LoggedOn;
    }
    if (m_failures < warnedFailures) {
        ++m_failures;
        m_messages.warning(QStringLiteral("错误的用户编号或错误的口令"));
        return Result::TryAgain;
    }
    m_messages.warning(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    return Result::Refused;
}
