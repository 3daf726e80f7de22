#pragma once

#include <QString>

class Database;
struct EngineAlias;

// Creates what an installation ships: the empty database with every table, its keys and
// indexes, the read-only rows (rights groups and functions, print margins), and the alias
// entry of the engine configuration. The program itself never creates a table.
class Installation
{
public:
    // Creates every table, at the current layout version, and the shipped rows in one
    // transaction. Throws DatabaseError.
    static void createSchema(Database &database);
    // Brings a database of ours with an earlier layout (identifyDatabase() accepted it) to the
    // current one in one transaction; returns whether it did. Throws DatabaseError, leaving the
    // database as it was.
    static bool upgradeDatabase(Database &database);

    // Creates a new installation in dataDir: the database file (0600, in a directory created
    // 0700) and the alias "ZBACashLink". Holds the data directory's lock meanwhile, so that one
    // installation runs at a time. Refuses to touch an existing database; on failure no database
    // is left behind and the engine configuration is unchanged. When it creates the data
    // directory's parent, or that parent is the default installation directory, marks it as the
    // installation directory. waitForLockMs: how long to wait for another installation holding
    // the lock. Returns false with error set on failure.
    static bool create(const QString &dataDir, QString *error, int waitForLockMs = 0);
    // Registers the alias for a complete database of ours already in dataDir (an installation
    // interrupted before its alias was written, a moved disk). Refuses a database that is not
    // ours, cannot be written or is in use. Returns false with error set on failure.
    static bool registerExisting(const QString &dataDir, QString *error);

    // How a server installation failed: Refused when nothing was changed (the server cannot be
    // reached, refuses the user, or its database is not an empty one, or not ours for register),
    // Failed when the creation itself failed (and was undone).
    enum class ServerResult { Done, Refused, Failed };
    // Creates every table with its keys and the shipped rows in the empty database of a server
    // alias, then registers the alias. error: the reason, its first line "数据库打开过程发生错误"
    // when the database could not be opened or is refused.
    static ServerResult createOnServer(const EngineAlias &alias, QString *error);
    // Registers a server database of ours (identifyDatabase() accepts it) as the alias.
    static ServerResult registerServer(const EngineAlias &alias, QString *error);

    // Whether database is one of ours that this program can use (every table present, a layout
    // version it knows, which may be an earlier one): empty when it is, else the reason for the
    // user. Reads only. Throws DatabaseError when the database cannot be read.
    static QString identifyDatabase(Database &database);
    // identifyDatabase() on an SQLite file, which is opened and closed again unchanged. The
    // reason includes a failure to read it.
    static QString identifyDatabaseFile(const QString &file);
    // Empty when the program can write the data directory and its database; else why not.
    static QString unwritableReason(const QString &dataDir);

    // The file that marks a directory as created by the installation for the program's data
    // directory: stray table files are removed from such a directory only.
    static QString markerFileName();
    static bool isMarkedInstallDir(const QString &dir);

    // The shipped rights groups and functions, in the order the main window lists them.
    struct Function
    {
        int composeId;
        int programId;
        QString name;
        bool add, browse, print, verify; // which rights apply to the function
    };
    struct Group
    {
        int composeId;
        QString name;
    };
    static const QList<Group> &groups();
    static const QList<Function> &functions();
};
