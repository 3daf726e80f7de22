#pragma once

#include "framework/sql/database.h"

#include <QTemporaryDir>

#include <memory>

// A fresh installation for one test: an SQLite database with every table and the shipped rows
// in its own temporary directory, on a connection with a unique name. It becomes the primary
// connection for its lifetime.
class TestDatabase
{
public:
    explicit TestDatabase(bool withSchema = true);
    ~TestDatabase();

    Database &db() { return *m_db; }
    Database *operator->() { return m_db.get(); }
    QString dataDir() const { return m_dir.path(); }

    // Runs a query and returns the first column of the first row (invalid when no row).
    QVariant scalar(const QString &sql);
    int count(const QString &table, const QString &where = {});

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};
