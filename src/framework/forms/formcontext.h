#pragma once

#include <QDate>

#include <functional>

class Database;
class MessageSink;
struct AppState;

// What a base window and its rules are given by their creator: the connection, the application
// state, the message boxes and the clock of the working date (tests replace it). The references
// must outlive the window.
struct FormContext
{
    Database &db;
    AppState &state;
    MessageSink &messages;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // Refreshes state.TodayText from the clock (LoadWorkingDate: the server's date under
    // urSql_Server).
    void refreshToday() const;
};
