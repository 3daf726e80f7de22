#include "framework/sql/postgresengine.h"

#include "framework/sql/enginealias.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>

namespace {

PGconn *pgHandle(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    // The Qt PostgreSQL driver hands out its PGconn* under this type name.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// Same as SQLite's busy timeout: a writer waits this long for another workstation's transaction.
constexpr int lockWaitMs = 5000;

} // namespace

namespace PostgresEngine {

QString driverName()
{
    return QStringLiteral("QPSQL");
}

bool driverAvailable()
{
    return QSqlDatabase::isDriverAvailable(driverName());
}

void configure(QSqlDatabase &db, const EngineAlias &alias)
{
    if (!alias.host.isEmpty())
        db.setHostName(alias.host);
    if (alias.port > 0)
        db.setPort(alias.port);
    db.setDatabaseName(alias.databaseName);
    if (!alias.user.isEmpty())
        db.setUserName(alias.user);
    // standard_conforming_strings goes in with the session's start: the driver looks at it once,
    // when it connects, and from then on doubles every backslash of a bound text if it was off
    // (as a server or database may have it), which a later SET does not undo.
    db.setConnectOptions(
        QStringLiteral("connect_timeout=10;application_name=daderozo;options='-c standard_conforming_strings=on'"));
}

QString applySessionSettings(QSqlDatabase &db)
{
    QSqlQuery q(db);
    for (const QString &setting :
         {QStringLiteral("SET DateStyle = 'ISO, MDY'"), QStringLiteral("SET standard_conforming_strings = on"),
          QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs)}) {
        if (!q.exec(setting))
            return QStringLiteral("%1: %2").arg(setting, q.lastError().text());
    }
    if (!q.exec(QStringLiteral("SHOW standard_conforming_strings")) || !q.next() ||
        q.value(0).toString() != QLatin1String("on"))
        return QStringLiteral("the server does not run with standard_conforming_strings on");
    if (!q.exec(QStringLiteral("SHOW DateStyle")) || !q.next() || q.value(0).toString() != QLatin1String("ISO, MDY"))
        return QStringLiteral("the server does not take DateStyle 'ISO, MDY'");
    return {};
}

bool inTransaction(const QSqlDatabase &db)
{
    PGconn *conn = pgHandle(db);
    if (!conn)
        return true;
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    return status != PQTRANS_IDLE && status != PQTRANS_UNKNOWN;
}

bool connectionLost(const QSqlDatabase &db)
{
    PGconn *conn = pgHandle(db);
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

} // namespace PostgresEngine
