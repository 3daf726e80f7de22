#pragma once

#include "framework/sql/databaseerror.h"

// A keyed change found its row no longer as it was read: another user changed or deleted it in
// the meantime. Raised by the data sets when an update or delete keyed on the row's stored
// values touches no row; the application-wide handler asks the user to refresh.
class RowChangedError : public DatabaseError
{
public:
    explicit RowChangedError(const QString &statement)
        : DatabaseError(QSqlError(QStringLiteral("row changed by another user"),
                                  QStringLiteral("the row was changed or deleted since it was read"),
                                  QSqlError::TransactionError),
                        statement)
    {}
};
