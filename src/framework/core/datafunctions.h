#pragma once

#include "sqlstatement.h"

#include <QString>

class Database;

// One-line database functions and named settings, on a given connection or on the program's
// connection (Database::primary()). Failures raise DatabaseError unless said otherwise.

// Lenient number reading: everything up to and including the first "￥" is dropped, then every
// ",", the rest trimmed; an empty or non-decimal text reads as 0. Never fails.
double ReadNumber(const QString &text);

// The first column of the first row as text; empty when there is no row.
QString ScalarText(Database &db, const SqlStatement &statement);
QString ScalarText(const SqlStatement &statement);
// The first column of the first row read leniently as a number; 0 when there is no row.
double ScalarNumber(Database &db, const SqlStatement &statement);
double ScalarNumber(const SqlStatement &statement);

// A setting of SYS_ID_TABLE: its value, empty when missing.
QString ReadSetting(Database &db, const QString &name);
QString ReadSetting(const QString &name);
// True exactly when the setting's value is "是".
bool SettingIsYes(Database &db, const QString &name);
bool SettingIsYes(const QString &name);
