#pragma once

#include "framework/sql/database.h"
#include "framework/sql/enginealias.h"

#include <QTemporaryDir>

#include <memory>

// A fresh installation for one test: a database with every table and the shipped rows, on a
// connection with a unique name. It becomes the primary connection for its lifetime.
//
// The backend is chosen by the environment: DADEROZO_TEST_BACKEND=postgresql puts each test's
// database on the PostgreSQL server that DADEROZO_TEST_POSTGRES names ("host=… port=… user=…
// dbname=…", the database to connect to for creating the tests' own); otherwise it is an SQLite
// file in its own temporary directory. A suite asked to run on a server that is not given ends at
// once with exit code 77, which CTest reports as skipped.
class TestDatabase
{
public:
    explicit TestDatabase(bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Whether the tests of this process run on the server.
    static bool onServer();

    Database &db() { return *m_db; }
    Database *operator->() { return m_db.get(); }
    // The temporary directory of the test (SQLite: it holds the database file).
    QString dataDir() const { return m_dir.path(); }
    // The alias under which the program would reach this database.
    const EngineAlias &alias() const { return m_alias; }
    // Another connection to the same database, as a second workstation has. Closed before the
    // database is removed when it is still open then.
    std::unique_ptr<Database> connect(const QString &connectionName);

    // Runs a query and returns the first column of the first row (invalid when no row).
    QVariant scalar(const QString &sql);
    int count(const QString &table, const QString &where = {});

private:
    QTemporaryDir m_dir;
    EngineAlias m_alias;
    std::unique_ptr<Database> m_db;
};

// In a test function: skips the test on a server, where what it tests is SQLite's own (its
// length limits, its files, its journal); why says so.
#define SKIP_ON_SERVER(why)                                                                                            \
    do {                                                                                                               \
        if (TestDatabase::onServer())                                                                                  \
            QSKIP(why);                                                                                                \
    } while (false)
