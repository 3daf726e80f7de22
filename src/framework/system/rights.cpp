#include "framework/system/rights.h"

#include "framework/sql/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

const char *const kColumns[RightsRecord::Count] = {"ADD_RIGHT",   "EDIT_RIGHT",   "DElETE_RIGHT",  "BROWSE_RIGHT",
                                                   "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};

const QString kYes = QStringLiteral("是");

int firstNumber(QSqlQuery query)
{
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace

Rights::Rights(Database &db)
    : m_db(db)
{}

QString Rights::column(int index)
{
    if (index < 0 || index >= RightsRecord::Count)
        throw std::out_of_range("right index outside 0-6");
    return QString::fromLatin1(kColumns[index]);
}

int Rights::groupId(const QString &groupName)
{
    return firstNumber(
        m_db.exec(QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"), {groupName}));
}

int Rights::functionId(int groupId, const QString &functionName)
{
    return firstNumber(
        m_db.exec(QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ? AND COMPOSE_ID = ?"),
                  {functionName, groupId}));
}

RightsRecord Rights::GetRights(const QString &groupName, const QString &functionName, const QString &userId)
{
    const int g = groupId(groupName);
    const int f = functionId(g, functionName);
    QSqlQuery row = m_db.exec(
        QStringLiteral("SELECT * FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ? AND USE_ID = ?"),
        {g, f, userId});
    RightsRecord rights;
    if (!row.next())
        return rights;
    rights.found = true;
    const QSqlRecord record = row.record();
    for (int i = 0; i < RightsRecord::Count; ++i)
        rights.granted[i] = row.value(record.indexOf(column(i))).toString() == kYes;
    return rights;
}

bool Rights::CheckRight(const QString &groupName, const QString &functionName, const QString &userId)
{
    return GetRights(groupName, functionName, userId)[RightsRecord::Browse];
}

QString Rights::ReadRight(const QString &userId, int groupId, int functionId, int index)
{
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? "
                                             "AND PROGRAM_ID = ?")
                                  .arg(column(index)),
                              {userId, groupId, functionId});
    const QString value = row.next() ? row.value(0).toString() : QString();
    return value.isEmpty() ? QStringLiteral("否") : value;
}

void Rights::WriteRight(const QString &userId, int groupId, int functionId, int index, const QString &value)
{
    const QString name = column(index);
    QSqlQuery row = m_db.exec(
        QStringLiteral("SELECT USE_ID FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
        {userId, groupId, functionId});
    if (row.next()) {
        m_db.exec(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET %1 = ? WHERE USE_ID = ? AND COMPOSE_ID = ? AND "
                                 "PROGRAM_ID = ?")
                      .arg(name),
                  {value, userId, groupId, functionId});
        return;
    }
    m_db.exec(
        QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID, COMPOSE_ID, PROGRAM_ID, %1) VALUES (?, ?, ?, ?)").arg(name),
        {userId, groupId, functionId, value});
}
