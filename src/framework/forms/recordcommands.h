#pragma once

#include "framework/forms/formcontext.h"

#include <QMetaObject>
#include <QPointer>

#include "framework/query/tzbquery.h"

// The rules of a base window's record commands, without widgets: add, edit, delete, save,
// cancel, confirm, OK, the navigation with its warnings, the close rule and the window's mode.
// Every command works through the query component's own verbs; a refusal of the component ends
// the command with its SilentAbort, which the window's guarded slot swallows. Commands on a
// closed data set do nothing, without a message.
class RecordCommands
{
public:
    // Which base window the rules are those of: a function window with a tool bar (TZBDForm),
    // the modal record editor (TZBBasePopEditShowForm) or the modal list (TZBAppPopForm).
    enum class Shape { Function, Editor, List };
    enum class Mode { Browsing, Adding, Editing, Confirming };

    RecordCommands(const FormContext &context, Shape shape);
    ~RecordCommands();
    RecordCommands(const RecordCommands &) = delete;
    RecordCommands &operator=(const RecordCommands &) = delete;

    // The data set the commands work on (not owned; may be nullptr).
    void setQuery(TZBQuery *query);
    TZBQuery *query() const { return m_query; }
    Shape shape() const { return m_shape; }
    Mode mode() const { return m_mode; }
    // The window's tool bar save leaves the confirm mode.
    void leaveConfirm();

    void add();
    void edit();
    void remove();
    void save();
    void cancel();
    void first();
    void prior();
    void next();
    void last();
    // Confirm mode, for a data set that is not empty.
    void confirm();
    // OK of the modal windows: false after the warning "必须选择一个记录" when there is no record.
    bool ok();
    // False after the shape's warning while a record is being added or edited.
    bool closeQuery();
    // The window became active again: a change the user started with add or edit and left
    // pending while the save button is disabled is cancelled. Changes the program made (in a
    // window's show handler, or marked InternalChange) are never cancelled here.
    void activated(bool saveEnabled);

    // The warnings, for the windows' tests and the page control.
    static QString editorCloseWarning();
    static QString listCloseWarning();

private:
    bool isOpen() const;
    bool isEmpty() const;
    // Moves with move and warns with atEnd when the move fails (the shapes differ on an empty set).
    void step(bool (TZBQuery::*move)(), const QString &atEnd);
    void jump(bool (TZBQuery::*move)());
    void startedByUser(Mode mode);

    FormContext m_context;
    Shape m_shape;
    QPointer<TZBQuery> m_query;
    Mode m_mode = Mode::Browsing;
    bool m_userPending = false;
    QMetaObject::Connection m_stateWatch;
};

// Hands the working date and the user to a query as the base windows do: in its Context
// MonthValue is the year and month of TodayText ("YYYYMM"), DayValue the clock's date as
// "YYYYMMDD", UserName the current user, StampDate TodayText; with the focus colour, SqlType, the
// connection, the message sink and the database name "ZBCashDataBase". The list window gives neither DayValue nor the
// database name.
void PrepareQuery(TZBQuery &query, const FormContext &context, bool listWindow = false);
