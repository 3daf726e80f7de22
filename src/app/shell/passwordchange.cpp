#include "app/shell/passwordchange.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/text/gbtext.h"
#include "framework/text/textfunctions.h"

#include <QSqlQuery>

PasswordChange::PasswordChange(Database &db, MessageSink &messages)
    : m_db(db)
    , m_messages(messages)
{}

QString PasswordChange::emptyOldPasswordMessage()
{
    return QStringLiteral("必须输入老口令");
}

PasswordChange::Outcome PasswordChange::change(const QString &userId, const QString &oldPassword,
                                               const QString &newPassword, const QString &newPasswordAgain)
{
    const QString oldEntry = TrimBlanks(oldPassword);
    const QString newEntry = TrimBlanks(newPassword);
    const QString againEntry = TrimBlanks(newPasswordAgain);
    if (oldEntry.isEmpty())
        return refuse(emptyOldPasswordMessage(), Field::OldPassword);
    if (!oldPasswordMatches(userId, oldEntry))
        return refuse(QStringLiteral("错误的老口令"), Field::OldPassword);
    if (newEntry.isEmpty())
        return refuse(QStringLiteral("必须输入新口令"), Field::NewPassword);
    if (againEntry.isEmpty())
        return refuse(QStringLiteral("必须输入新口令"), Field::NewPasswordAgain);
    if (newEntry != againEntry)
        return refuse(QStringLiteral("新口令与确认的新口令不一致"), Field::NewPassword);
    // The column holds no more: a password cut to fit would not be the one the user typed.
    if (GbText::byteLength(newEntry) > maxBytes)
        return refuse(QStringLiteral("新口令最多只能输入%1个字节(一个汉字占两个字节)").arg(maxBytes),
                      Field::NewPassword);
    if (!store(userId, oldEntry, newEntry))
        return refuse(QStringLiteral("口令改变过程发生错误"), Field::NewPassword);
    m_messages.warning(QStringLiteral("口令改变成功"));
    return {true, std::nullopt};
}

PasswordChange::Outcome PasswordChange::refuse(const QString &message, Field focus)
{
    m_messages.warning(message);
    return {false, focus};
}

bool PasswordChange::oldPasswordMatches(const QString &userId, const QString &oldPassword)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT  USE_ID,USE_NAME,SYS_USER,STOP_RIGHT from SYS_USER_TABLE where "
                                           "USE_ID = ? and USE_PASSWORD = ?"),
                            {userId, oldPassword});
    return q.next();
}

bool PasswordChange::store(const QString &userId, const QString &oldPassword, const QString &newPassword)
{
    try {
        TransactionScope transaction(m_db);
        // The old password is asked again here: it may have been changed on another workstation
        // since it was checked.
        QSqlQuery q = m_db.exec(
            QStringLiteral("Update SYS_USER_TABLE set USE_PASSWORD  = ? where  USE_ID  = ? and USE_PASSWORD = ?"),
            {newPassword, userId, oldPassword});
        // Anything but the one row of the user (deleted or given another password meanwhile) is
        // no change at all.
        if (q.numRowsAffected() != 1)
            return false;
        transaction.commit();
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}
