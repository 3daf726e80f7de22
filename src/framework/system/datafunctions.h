#pragma once

#include "framework/messages/outcome.h"
#include "framework/sql/sqlstatement.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;
struct AppState;

// One-line database functions and named settings on the connection they are given. Failures
// raise DatabaseError unless said otherwise; none of them shows a message.

// Lenient number reading: everything up to and including the first "￥" is dropped, then every
// ",", the rest trimmed; an empty or non-decimal text reads as 0. Never fails.
double ReadNumber(const QString &text);

// Runs a statement: true when it ran, false on any error (never raises, shows nothing).
bool ExecSql(Database &db, const SqlStatement &statement);
// A statement composed from a format with the markers %1, %2, ... and its arguments: a text
// argument is written as a quoted text literal, a number bare, a QDate as the dialect's date
// literal. A marker that is the whole of a literal ('%1') takes a text or date in place of the
// format's apostrophes, so that the value is quoted once; inside a literal otherwise ('%1%'), a
// quoted name or a comment it takes numbers only. Markers and arguments must match (ConversionError of kind
// FormatMismatch otherwise, which the application-wide handler shows as the format message).
SqlStatement FormatSql(const QString &format, const QVariantList &arguments);
bool ExecSqlFormat(Database &db, const QString &format, const QVariantList &arguments);

// Runs a query and returns it positioned before its first row.
QSqlQuery OpenSql(Database &db, const SqlStatement &statement);

// The first column of the first row as text; empty when there is no row.
QString ScalarText(Database &db, const SqlStatement &statement);
QString ScalarTextFormat(Database &db, const QString &format, const QVariantList &arguments);
// The first column of the first row read leniently as a number; 0 when there is no row.
double ScalarNumber(Database &db, const SqlStatement &statement);
// The first row: invalid when there is none, its value when it has one column, otherwise a
// QVariantList of its values.
QVariant ScalarValues(Database &db, const SqlStatement &statement);

// A setting of SYS_ID_TABLE: its value, empty when missing.
QString ReadSetting(Database &db, const QString &name);
// True exactly when the setting's value is "是".
bool SettingIsYes(Database &db, const QString &name);
// Stores a setting, updating its row or adding one. A failure changes nothing and is refused
// with the warning "参数保存过程发生错误".
Outcome WriteSetting(Database &db, const QString &name, const QString &value);

// Sets state.NumberingMode from the setting "分类编号" (read leniently and rounded) and
// returns it: 0 numbers per top-level category, 1 one count for the journal, 2 per category,
// 3 no duplicate check. A missing or empty value, or one outside 0-3, gives 1.
int LoadNumberingMode(Database &db, AppState &state);

// Refreshes state.TodayText with today's date as "YYYY-MM-DD": the local date (localToday), or
// under urSql_Server the server's date read through db (the local date when the server gives none
// or there is no connection).
void LoadWorkingDate(AppState &state, Database *db, QDate localToday = QDate::currentDate());
