#include "support/testserver.h"

#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/system/installation.h"
#include "schema/tables.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QUuid>

#include <memory>

namespace {

QString uniqueName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

std::unique_ptr<Database> admin()
{
    return Database::openServer(TestServer::alias(), uniqueName(QStringLiteral("test-admin-")));
}

// The template of this layout, built under a name of its own and renamed when complete, so that
// suites starting together never copy a half-built one.
QString schemaTemplate()
{
    static QString name;
    if (!name.isEmpty())
        return name;
    const QString wanted = QStringLiteral("daderozo_template_v%1").arg(Schema::layoutVersion);
    auto server = admin();
    SqlStatement exists("SELECT COUNT(*) FROM pg_database WHERE datname = ");
    exists.text(wanted);
    QSqlQuery q = server->exec(exists);
    if (q.next() && q.value(0).toInt() == 1)
        return name = wanted;
    const QString building = uniqueName(QStringLiteral("daderozo_building_"));
    server->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(building));
    {
        EngineAlias alias = TestServer::alias();
        alias.databaseName = building;
        auto db = Database::openServer(alias, uniqueName(QStringLiteral("test-template-")));
        Installation::createSchema(*db);
    }
    try {
        server->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, wanted));
    } catch (const DatabaseError &) {
        // Another suite finished its template first.
        server->exec(QStringLiteral("DROP DATABASE %1").arg(building));
    }
    return name = wanted;
}

} // namespace

namespace TestServer {

bool given()
{
    return !qEnvironmentVariable("DADEROZO_TEST_POSTGRES").trimmed().isEmpty();
}

EngineAlias alias()
{
    EngineAlias alias;
    alias.name = QStringLiteral("ZBACashLink");
    alias.backend = EngineAlias::Backend::Postgres;
    alias.databaseName = QStringLiteral("postgres");
    const QStringList pairs =
        qEnvironmentVariable("DADEROZO_TEST_POSTGRES").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            alias.host = value;
        else if (key == QLatin1String("port"))
            alias.port = value.toInt();
        else if (key == QLatin1String("user"))
            alias.user = value;
        else if (key == QLatin1String("dbname"))
            alias.databaseName = value;
    }
    return alias;
}

EngineAlias createDatabase(bool withSchema)
{
    const QString source = withSchema ? schemaTemplate() : QStringLiteral("template0");
    EngineAlias result = alias();
    result.databaseName = uniqueName(QStringLiteral("daderozo_test_"));
    admin()->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(result.databaseName, source));
    return result;
}

void dropDatabase(const QString &name)
{
    admin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

} // namespace TestServer
