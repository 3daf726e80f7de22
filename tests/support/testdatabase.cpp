#include "support/testdatabase.h"

#include "support/testserver.h"

#include "framework/system/installation.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

int g_serial = 0;

// Runs before the suite: a server run without a server is skipped, not passed.
const bool g_serverGiven = [] {
    if (TestDatabase::onServer() && !TestServer::given()) {
        std::fputs("DADEROZO_TEST_BACKEND asks for a server but DADEROZO_TEST_POSTGRES names none: skipped\n", stderr);
        std::_Exit(77);
    }
    return true;
}();

} // namespace

bool TestDatabase::onServer()
{
    return qEnvironmentVariable("DADEROZO_TEST_BACKEND").startsWith(QLatin1String("postgres"));
}

TestDatabase::TestDatabase(bool withSchema)
{
    Q_UNUSED(g_serverGiven);
    const QString name = QStringLiteral("test-db-%1").arg(++g_serial);
    if (onServer()) {
        m_alias = TestServer::createDatabase(withSchema);
        m_alias.dataDir = m_dir.path();
        m_db = Database::openServer(m_alias, name);
    } else {
        m_alias.name = QStringLiteral("ZBACashLink");
        m_alias.dataDir = m_dir.path();
        m_db = Database::openSqliteFile(QDir(m_dir.path()).filePath(Database::sqliteFileName()), name, true);
        if (withSchema)
            Installation::createSchema(*m_db);
    }
    Database::setPrimary(m_db.get());
}

TestDatabase::~TestDatabase()
{
    if (Database::primary() == m_db.get())
        Database::setPrimary(nullptr);
    m_db.reset();
    if (onServer())
        TestServer::dropDatabase(m_alias.databaseName);
}

std::unique_ptr<Database> TestDatabase::connect(const QString &connectionName)
{
    return Database::open(m_alias, connectionName);
}

QVariant TestDatabase::scalar(const QString &sql)
{
    QSqlQuery q = m_db->exec(sql);
    return q.next() ? q.value(0) : QVariant();
}

int TestDatabase::count(const QString &table, const QString &where)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                  (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}
