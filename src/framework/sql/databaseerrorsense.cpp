#include "framework/sql/databaseerrorsense.h"

#include "framework/sql/rowchangederror.h"
#include "framework/sql/textwithnulerror.h"

namespace {

// SQLite result codes: the primary code is the low byte of an extended code.
DatabaseErrorSense sqliteSense(int code)
{
    switch (code) {
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
        return DatabaseErrorSense::DuplicateKey;
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        return DatabaseErrorSense::RowReferenced;
    default:
        break;
    }
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return DatabaseErrorSense::TablesOpen;
    case 14: // SQLITE_CANTOPEN
    case 26: // SQLITE_NOTADB
        return DatabaseErrorSense::OpenFailed;
    case 18: // SQLITE_TOOBIG
        return DatabaseErrorSense::ValueTooLarge;
    default:
        return DatabaseErrorSense::Unknown;
    }
}

DatabaseErrorSense sqlStateSense(const QString &state)
{
    if (state == QLatin1String("23505"))
        return DatabaseErrorSense::DuplicateKey;
    if (state == QLatin1String("23503"))
        return DatabaseErrorSense::RowReferenced;
    if (state == QLatin1String("22001") || state == QLatin1String("22003") || state == QLatin1String("54000"))
        return DatabaseErrorSense::ValueTooLarge;
    // A serialization failure, a deadlock or a lock wait that timed out: another workstation's
    // transaction held what this one needed.
    if (state == QLatin1String("40001") || state == QLatin1String("55P03") || state == QLatin1String("55006") ||
        state == QLatin1String("40P01"))
        return DatabaseErrorSense::TablesOpen;
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("3D000") || state == QLatin1String("28000") ||
        state == QLatin1String("28P01") || state.startsWith(QLatin1String("57P")))
        return DatabaseErrorSense::OpenFailed;
    return DatabaseErrorSense::Unknown;
}

} // namespace

DatabaseErrorSense senseOf(const DatabaseError &error)
{
    if (dynamic_cast<const RowChangedError *>(&error))
        return DatabaseErrorSense::RowChanged;
    if (dynamic_cast<const TextWithNulError *>(&error))
        return DatabaseErrorSense::TextWithNul;
    const QString code = error.sqlError().nativeErrorCode();
    // SQLSTATE codes have five characters; SQLite's codes never more than four digits.
    if (code.size() == 5)
        return sqlStateSense(code);
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    if (numeric)
        return sqliteSense(sqliteCode);
    // A connection that failed while being opened, before any statement ran.
    if (error.sqlError().type() == QSqlError::ConnectionError && error.statement().isEmpty())
        return DatabaseErrorSense::OpenFailed;
    return DatabaseErrorSense::Unknown;
}

QString messageFor(DatabaseErrorSense sense)
{
    switch (sense) {
    case DatabaseErrorSense::Unknown:
        break;
    case DatabaseErrorSense::RowReferenced:
        return QStringLiteral("其它的数据库表中存在对该纪录的引用,纪录不能删除");
    case DatabaseErrorSense::OpenFailed:
        return QStringLiteral("数据库打开过程发生错误");
    case DatabaseErrorSense::DuplicateKey:
        return QStringLiteral("数据库主键重复");
    case DatabaseErrorSense::RowChanged:
        return QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    case DatabaseErrorSense::ValueTooLarge:
        return QStringLiteral("数据太大,不能保存数据");
    case DatabaseErrorSense::TablesOpen:
        return QStringLiteral("有未关闭的数据表");
    case DatabaseErrorSense::TextWithNul:
        return QStringLiteral("数据中含有空字符,不能用于数据库操作");
    }
    return {};
}
