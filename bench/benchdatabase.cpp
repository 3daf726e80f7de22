#include "benchdatabase.h"

#include "framework/sql/enginealias.h"
#include "framework/system/installation.h"

#include <QDir>
#include <QUuid>

namespace {

bool onServer()
{
    return !qEnvironmentVariable("DADEROZO_BENCH_POSTGRES").trimmed().isEmpty();
}

EngineAlias server(const QString &database = {})
{
    EngineAlias alias;
    alias.backend = EngineAlias::Backend::Postgres;
    alias.databaseName = QStringLiteral("postgres");
    for (const QString &pair :
         qEnvironmentVariable("DADEROZO_BENCH_POSTGRES").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0), value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            alias.host = value;
        else if (key == QLatin1String("port"))
            alias.port = value.toInt();
        else if (key == QLatin1String("user"))
            alias.user = value;
        else if (key == QLatin1String("dbname"))
            alias.databaseName = value;
    }
    if (!database.isEmpty())
        alias.databaseName = database;
    return alias;
}

// The benchmarks' own administration of the server.
void administer(const QString &statement)
{
    Database::openServer(server(), QStringLiteral("bench-admin"))->exec(statement);
}

} // namespace

BenchDatabase::BenchDatabase(const QString &connectionName)
{
    if (onServer()) {
        m_serverDatabase = QStringLiteral("daderozo_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        administer(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_serverDatabase));
        m_db = Database::openServer(server(m_serverDatabase), connectionName);
    } else {
        m_db = Database::openSqliteFile(QDir(m_dir.path()).filePath(Database::sqliteFileName()), connectionName, true);
    }
    Installation::createSchema(*m_db);
}

BenchDatabase::~BenchDatabase()
{
    m_db.reset();
    if (!m_serverDatabase.isEmpty())
        administer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_serverDatabase));
}

QString BenchDatabase::backendName()
{
    return onServer() ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}
