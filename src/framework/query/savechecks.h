#pragma once

#include "framework/query/queryconfig.h"
#include "framework/sql/sqlstatement.h"

#include <functional>

class Database;
class DataSet;
class TZBQueryWindow;

// The checks a record passes before it is saved: the field list's required, number and date
// checks, then the look-ups of the check list (uniqueness and existence). A refusal shows its
// message through the message sink and makes the check return false.
class SaveChecks
{
public:
    // Regenerates the key field of a check after a duplicate was found; true when a new value
    // was made.
    using Regenerate = std::function<bool(const TCheckData &check)>;

    // A check that would ask the user, thrown instead of asking by deferQuestions() checks.
    struct Question
    {
        QString message;
        QString statement; // the statement whose finding is asked about
    };

    SaveChecks(DataSet &set, Database &database, TZBQueryWindow *window);
    // Throws a Question where a check would ask (checks running in a transaction ask nothing).
    void deferQuestions() { m_deferQuestions = true; }

    // Required fields, numbers, dates (a date is written back as "YYYY-MM-DD"), then the
    // dates and numbers given to the columns the list does not check.
    bool checkFields(const TFieldsDataArray &fields);
    // The look-ups, in order. confirmed is the statement the user last let pass on this data
    // set; it is updated by the answers.
    bool checkLookups(const TCheckDataArray &checks, bool isNew, const Regenerate &regenerate, QString &confirmed);

    // Remembers, at the start of editing, the values the checks compare against.
    static void remember(TCheckDataArray &checks, const DataSet &set);
    static void forget(TCheckDataArray &checks);

private:
    struct Composed
    {
        SqlStatement statement;
        bool changed = false;
        bool skipped = false;
        bool invalid = false;
    };
    bool checkOtherColumns(const TFieldsDataArray &fields);
    Composed compose(const TCheckData &check, bool isNew) const;
    bool checkOne(const TCheckData &check, bool isNew, const Regenerate &regenerate, QString &confirmed);
    bool refuse(const TCheckData &check, const QString &statement, QString &confirmed);
    void copyBack(const TCheckData &check, const class QSqlRecord &row);
    void focusRefused(const TFieldsData &item);

    DataSet &m_set;
    Database &m_db;
    TZBQueryWindow *m_window;
    bool m_deferQuestions = false;
};
