#include "framework/sql/sqliteengine.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    // The Qt SQLite driver hands out its sqlite3* under this type name.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

int limit(const QSqlDatabase &db, int id, int value)
{
    sqlite3 *handle = sqliteHandle(db);
    return handle ? sqlite3_limit(handle, id, value) : -1;
}

} // namespace

namespace SqliteEngine {

bool inTransaction(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    return !handle || sqlite3_get_autocommit(handle) == 0;
}

int lengthLimit(const QSqlDatabase &db)
{
    return limit(db, SQLITE_LIMIT_LENGTH, -1);
}

int statementLengthLimit(const QSqlDatabase &db)
{
    return limit(db, SQLITE_LIMIT_SQL_LENGTH, -1);
}

void setLengthLimit(const QSqlDatabase &db, int bytes)
{
    limit(db, SQLITE_LIMIT_LENGTH, bytes);
    limit(db, SQLITE_LIMIT_SQL_LENGTH, bytes);
}

} // namespace SqliteEngine
