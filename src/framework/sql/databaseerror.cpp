#include "framework/sql/databaseerror.h"

DatabaseError::DatabaseError(const QSqlError &error, const QString &statement)
    : std::runtime_error(error.text().toStdString())
    , m_error(error)
    , m_statement(statement)
{}

QString DatabaseError::text() const
{
    return m_error.text();
}
