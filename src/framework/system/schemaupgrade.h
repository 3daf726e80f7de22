#pragma once

#include <QString>

class Database;

// The layout version a database records (Schema::layoutVersion) and the steps that bring a
// database of an earlier layout to the layout of this program. A new database is created at the
// current layout; one of an earlier layout is upgraded when the program opens it.
class SchemaUpgrade
{
public:
    // The version the database records: 1 when it has no version table (the first layout had
    // none), 0 when its version table holds no readable version. Reads only; throws
    // DatabaseError.
    static int version(Database &database);
    // Why this program cannot use the database's layout (an unreadable version, or one newer
    // than the program's); empty when it can, with or without an upgrade. Reads only.
    static QString refusal(Database &database);
    // Creates the version table recording the current layout, in the caller's transaction.
    static void recordCurrent(Database &database);
    // Brings a database of an earlier layout to the current one, all steps in one transaction,
    // and records the new version; a database at the current layout is left untouched. Returns
    // whether it upgraded. Throws DatabaseError, leaving the database as it was.
    static bool upgrade(Database &database);

private:
    // Layout 2: every table rebuilt with its row id, rows and their order kept.
    static void addRowIds(Database &database);
    // Layout 3: the old-data function's row offers the add right, without which its options
    // could be given to no one.
    static void offerOldDataAddRight(Database &database);
    // Layout 4: the journal's indexes for its list and footers.
    static void updateIndexes(Database &database);
};
