#pragma once

#include <QString>

class Database;

// Creates what an installation ships: the empty database with every table, its keys and
// indexes, the read-only rows (rights groups and functions, print margins), and the alias
// entry of the engine configuration. The program itself never creates a table.
class Installation
{
public:
    // Creates every table and the shipped rows in one transaction. Throws DatabaseError.
    static void createSchema(Database &database);

    // Creates a new installation in dataDir: the database file and the alias "ZBACashLink".
    // Refuses to touch an existing database; on failure nothing it created is left behind.
    // Returns false with error set on failure.
    static bool create(const QString &dataDir, QString *error);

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
