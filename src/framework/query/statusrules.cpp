#include "framework/query/statusrules.h"

bool StatusRules::locks(const QString &status) const
{
    if (status.trimmed().isEmpty())
        return false;
    if (!m_forbidden.isEmpty())
        return m_forbidden.contains(status);
    if (!m_allowed.isEmpty())
        return !m_allowed.contains(status);
    return false;
}

QString StatusRules::editRefused(const QString &status) const
{
    return QStringLiteral("状态为： “ ") + status + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑");
}

QString StatusRules::deleteRefused(const QString &status) const
{
    if (byForbidden())
        return QStringLiteral("状态为：  “ ") + status + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除");
    return QStringLiteral("状态为： “ ") + status + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除");
}

QString StatusRules::masterAddRefused(const QString &status, const QString &statusMsg) const
{
    if (!statusMsg.isEmpty())
        return statusMsg + (byForbidden() ? QStringLiteral("的状态是 “") : QStringLiteral("的状态是 “ ")) + status +
               QStringLiteral(" ” , 不能增加新的记录");
    if (byForbidden())
        return QStringLiteral("主档纪录状态为：  “") + status + QStringLiteral(" ”  ") +
               QStringLiteral("的从档不能增加新记录");
    return QStringLiteral("主档纪录状态为： “ ") + status + QStringLiteral(" ”") +
           QStringLiteral("的从档不能增加新记录");
}

QString StatusRules::masterEditRefused(const QString &status, const QString &statusMsg) const
{
    if (!statusMsg.isEmpty())
        return statusMsg + (byForbidden() ? QStringLiteral("的状态是 “") : QStringLiteral("的状态是 “ ")) + status +
               QStringLiteral(" ” , 不能修改记录");
    if (byForbidden())
        return QStringLiteral("主档纪录状态为：  “") + status + QStringLiteral(" ”  ") +
               QStringLiteral("的记录不能编辑");
    return QStringLiteral("主档纪录状态为： “ ") + status + QStringLiteral(" ”") + QStringLiteral("的记录不能编辑");
}

QString StatusRules::masterDeleteRefused(const QString &status, const QString &statusMsg) const
{
    if (!statusMsg.isEmpty())
        return statusMsg + QStringLiteral("的状态是 “ ") + status + QStringLiteral(" ” , 该记录不能删除");
    return QStringLiteral("主档纪录状态为： “ ") + status + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除");
}
