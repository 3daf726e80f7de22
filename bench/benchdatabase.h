#pragma once

#include "framework/sql/database.h"

#include <QTemporaryDir>

#include <memory>

// The database of one benchmark fixture, with every table: an SQLite file in a temporary
// directory, or, when DADEROZO_BENCH_POSTGRES names a server ("host=… port=… user=… dbname=…", a
// user that may create databases), a new database on it, dropped again when the fixture ends.
class BenchDatabase
{
public:
    explicit BenchDatabase(const QString &connectionName);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    Database &db() { return *m_db; }
    // "sqlite" or "postgresql", for the benchmark's label.
    static QString backendName();

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase;
    std::unique_ptr<Database> m_db;
};
