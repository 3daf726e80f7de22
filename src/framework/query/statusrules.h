#pragma once

#include <QString>
#include <QStringList>

// The record-status rules of one data set: a list of allowed statuses and a list of forbidden
// ones. A record whose STATUS is not blank is locked when the forbidden list exists and holds
// its status, or else when the allowed list exists and does not hold it. The refusal texts
// depend on which list decided, so the messages are built here too.
class StatusRules
{
public:
    void addAllowed(const QString &status) { m_allowed.append(status); }
    void addForbidden(const QString &status) { m_forbidden.append(status); }
    const QStringList &allowed() const { return m_allowed; }
    const QStringList &forbidden() const { return m_forbidden; }

    bool locks(const QString &status) const;

    // Own record being edited or deleted.
    QString editRefused(const QString &status) const;
    QString deleteRefused(const QString &status) const;
    // The master's record (these are the master's rules) refusing a detail change; statusMsg is
    // the detail data set's word for the master record.
    QString masterAddRefused(const QString &status, const QString &statusMsg) const;
    QString masterEditRefused(const QString &status, const QString &statusMsg) const;
    QString masterDeleteRefused(const QString &status, const QString &statusMsg) const;

private:
    bool byForbidden() const { return !m_forbidden.isEmpty(); }

    QStringList m_allowed;
    QStringList m_forbidden;
};
