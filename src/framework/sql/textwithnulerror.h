#pragma once

#include "framework/sql/databaseerror.h"

// A statement whose text holds a NUL character, which can only have come from a value: the
// engine would take the NUL for the statement's end. Raised before the statement runs; values
// with a NUL can be bound instead. The application-wide handler shows the user what is wrong.
class TextWithNulError : public DatabaseError
{
public:
    explicit TextWithNulError(const QString &statement)
        : DatabaseError(QSqlError(QStringLiteral("text holds a NUL character"),
                                  QStringLiteral("a value with a NUL character cannot be quoted into a statement"),
                                  QSqlError::StatementError),
                        statement)
    {}
};
