#include "framework/forms/formrights.h"

#include "framework/system/rights.h"

FormRights FormRights::read(Database &db, const QString &group, const QString &function, const QString &userId,
                            const FormRights &own)
{
    if (group.isEmpty() || function.isEmpty())
        return own;
    const RightsRecord record = Rights(db).GetRights(group, function, userId);
    return {record[RightsRecord::Add], record[RightsRecord::Print], record[RightsRecord::Verify]};
}
