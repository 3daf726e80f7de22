#pragma once

#include <QString>

#include <array>

class Database;

// The seven rights of one user on one function, in the order the program numbers them, and
// whether a rights row exists at all.
struct RightsRecord
{
    enum Index { Add = 0, Edit, Delete, Browse, Print, Verify, Currency, Count };

    std::array<bool, Count> granted{};
    bool found = false;

    bool operator[](Index index) const { return granted[index]; }
};

// The rights look-ups of the binding component and the child-window manager, on
// SYS_COMPOSE_TABLE, SYS_PROGRAM_TABLE and SYS_RIGHT_TABLE. A right is granted when its column
// holds "是"; every other value and a missing row grant nothing. An unknown group or function
// stands for the numbers 0, which no rights row carries. Every value is bound, never written
// into the statement. Database errors raise DatabaseError.
class Rights
{
public:
    explicit Rights(Database &db);

    // The column of a right index 0-6 (the delete right is spelt "DElETE_RIGHT", as the
    // program's statements always spelt it; column names match without regard to case).
    static QString column(int index);

    RightsRecord GetRights(const QString &groupName, const QString &functionName, const QString &userId);
    // True exactly when the user's row for the function grants the browse right.
    bool CheckRight(const QString &groupName, const QString &functionName, const QString &userId);
    // The value of one right column; "否" when there is no row or the value is empty.
    QString ReadRight(const QString &userId, int groupId, int functionId, int index);
    // Stores one right, updating the user's row or adding one with only that column filled.
    void WriteRight(const QString &userId, int groupId, int functionId, int index, const QString &value);

    // The numbers of a group and of a function in it; 0 when not found.
    int groupId(const QString &groupName);
    int functionId(int groupId, const QString &functionName);

private:
    Database &m_db;
};
