#pragma once

#include <QString>
#include <QStringList>

class DataSet;
class Database;
class MessageSink;
class TZBQuery;

// What the users window does with its query on SYS_USER_TABLE, without widgets: the field list,
// the uniqueness checks and the update statements keyed on USE_ID, the values of a new user, the
// protections of system administrators, the delete that takes the user's rights rows with it,
// the find statements, the printed list, and the clean-up of layout rows left by users that no
// longer exist. Refusals are warnings in the message sink given; the query's own refusals end
// the operation with its SilentAbort.
class UserAdministration
{
public:
    UserAdministration(TZBQuery &query, Database &db, MessageSink &messages);

    // Every new user's password, until he changes it.
    static QString defaultPassword();
    static QString administratorValue(); // "是" in SYS_USER
    static QStringList statusChoices();  // "有效", "停用"

    // The table, the statement, the field list, the two uniqueness checks, the update
    // statements and the rights rows that go with a deleted user.
    void configure();
    // The values of a new user (never an administrator) and the editor's stamps.
    void setStamps(const QString &userName, const QString &today);

    // The record shown is a system administrator's.
    bool isAdministrator() const;
    static bool isAdministratorRow(DataSet &users, int row);

    // The operator started adding a user, or gave up the record.
    void adding() { m_adding = true; }
    void cancelled() { m_adding = false; }
    bool isAdding() const { return m_adding; }
    // Whether the save must stop before anything is written: an administrator shown as stopped
    // (the warning is shown; the caller shows the status "有效" again), or a status that is not
    // one of the choices.
    bool refusesSave(const QString &shownStatus);
    // The number and the name as they are stored: without blanks around them.
    void trimEntries();
    // After a successful save: a new user is told his password.
    void saved();

    // Deletes the user shown with its rights rows in one transaction, after the query's
    // confirmation; an administrator is refused with a warning. True when the user is gone.
    bool remove();

    // The statements of the find dialog: its condition, or every user when it gives none.
    static QString findStatement(const QString &condition);
    // What the find reports after reading count rows.
    static QString foundMessage(int count);
    // Re-reads the user query with the find dialog's condition (every user when it is empty) and
    // tells what was found.
    QString find(const QString &condition);

    // Removes the grid layout rows of users that no longer exist from every layout table.
    // Failures are ignored: the rows only take room.
    static void removeLayoutsOfGoneUsers(Database &db);

    // The printed user list: its title, the columns of the page and of the spreadsheet export,
    // one row per user in the query's order, and the footer texts.
    struct Column
    {
        QString field;
        QString caption;
    };
    struct PrintedList
    {
        QString title;
        QList<Column> columns;
        QList<QStringList> rows; // values in the order of columns
        QList<Column> exportColumns;
        int marginMillimetres = 10;
    };
    static PrintedList printedList(DataSet &users);
    static QString pageFooter(int page, int pageCount, const QString &date);

private:
    TZBQuery &m_query;
    Database &m_db;
    MessageSink &m_messages;
    bool m_adding = false;
};
