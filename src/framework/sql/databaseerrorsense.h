#pragma once

#include <QString>

class DatabaseError;

// What an engine's error means to the user, independent of the engine that raised it.
enum class DatabaseErrorSense {
    Unknown,       // nothing the user can act on: shown as a technical error
    RowReferenced, // the row is still referenced by rows of other tables
    OpenFailed,    // the database could not be opened
    DuplicateKey,  // a row with the same key exists already
    RowChanged,    // another user changed the row since it was read
    ValueTooLarge, // a value is too large to be stored
    TablesOpen,    // the database is busy or locked by another connection
    TextWithNul,   // a value holds a NUL character, which a statement cannot carry
};

// The sense of an error raised by SQLite (extended result codes) or PostgreSQL (SQLSTATE codes),
// or by the data sets (RowChangedError).
DatabaseErrorSense senseOf(const DatabaseError &error);

// The user's message for a sense; empty for Unknown.
QString messageFor(DatabaseErrorSense sense);
