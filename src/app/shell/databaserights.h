#pragma once

#include "app/shell/commandgate.h"
#include "framework/system/rights.h"

// The browse rights of the program's users, read from the database.
class DatabaseRights final : public RightsSource
{
public:
    explicit DatabaseRights(Database &db)
        : m_rights(db)
    {}

    bool CheckRight(const QString &groupName, const QString &functionName, const QString &userId) override
    {
        return m_rights.CheckRight(groupName, functionName, userId);
    }

private:
    Rights m_rights;
};
