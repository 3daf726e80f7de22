#include "support/testdatabase.h"

#include "framework/system/installation.h"

#include <QDir>

namespace {
int g_serial = 0;
}

TestDatabase::TestDatabase(bool withSchema)
{
    m_db = Database::openSqliteFile(QDir(m_dir.path()).filePath(Database::sqliteFileName()),
                                    QStringLiteral("test-db-%1").arg(++g_serial), true);
    if (withSchema)
        Installation::createSchema(*m_db);
    Database::setPrimary(m_db.get());
}

TestDatabase::~TestDatabase()
{
    if (Database::primary() == m_db.get())
        Database::setPrimary(nullptr);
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
