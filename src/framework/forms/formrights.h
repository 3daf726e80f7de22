#pragma once

#include <QString>

class Database;

// The three rights a base window hands to its buttons and its data source: the add right (add,
// edit and delete), the print right and the verify right (confirm, audit).
struct FormRights
{
    bool add = true;
    bool print = true;
    bool verify = true;

    // The rights of userId on the function named by group and function when the window names
    // both; otherwise the window's own rights, unchanged. Database errors raise DatabaseError.
    static FormRights read(Database &db, const QString &group, const QString &function, const QString &userId,
                           const FormRights &own);

    bool operator==(const FormRights &) const = default;
};
