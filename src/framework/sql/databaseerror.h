#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A statement or connection failure of the database engine, with the engine's own error and the
// statement that failed. The application-wide handler turns it into the user's message.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const QSqlError &error, const QString &statement);

    const QSqlError &sqlError() const { return m_error; }
    const QString &statement() const { return m_statement; }
    // The engine's own text, as the technical error box shows it.
    QString text() const;

private:
    QSqlError m_error;
    QString m_statement;
};
