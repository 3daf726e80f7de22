#pragma once

#include <QString>

// What a database alias stands for: the backend and where its data lives.
struct EngineAlias
{
    enum class Backend { Sqlite, Postgres };

    QString name; // "ZBACashLink"
    Backend backend = Backend::Sqlite;
    QString dataDir; // the directory of the data (SQLite: holds the database file)
    // Server settings, used by server backends only.
    QString host;
    int port = 0;
    QString databaseName;
    QString user;

    QString backendName() const
    {
        return backend == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
    }
};
