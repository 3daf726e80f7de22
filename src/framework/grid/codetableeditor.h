#pragma once

#include "framework/messages/outcome.h"

#include <QString>

class Database;
class MessageSink;
class TZBQuery;

// The generic code-table editor TSelectEditForm ("数据选择编辑窗口") without its widgets: it
// configures the window's TZBQuery on one lookup value table (one value column plus the stamps),
// searches it, passes the record commands on, and holds the window's rules (what the label
// reads, when OK is enabled, when the window may close, the chosen value). The query is not
// owned; its refusals (the duplicate N + "重复" among them) show their message and end the command
// with SilentAbort, as the query component does everywhere.
class CodeTableEditor
{
public:
    static QString searchHint() { return QStringLiteral("按回车键进行查找"); }

    CodeTableEditor(TZBQuery &query, Database &db, MessageSink &messages);

    // Prepares the query for table, its value column and the name shown for the values: the
    // statement, the field list (the value titled displayName, 60 characters wide, then the
    // stamps), the keyed update statements and the duplicate check.
    void OpenOn(const QString &column, const QString &displayName, const QString &table);
    // When the window is shown: the stamps of new and edited records, then the data set is opened.
    void show(const QString &userName, const QString &today);

    QString caption() const { return m_displayName + QStringLiteral("数据选择编辑窗口"); }
    QString duplicateMessage() const { return m_displayName + QStringLiteral("重复"); }
    // While browsing the label reads "按回车键进行查找" and the search edit is in front; while adding
    // or editing it shows the display name over the value's edit.
    bool searching() const;
    QString label() const { return searching() ? searchHint() : m_displayName; }

    // The values containing the trimmed text. % and _ stay wildcards, as in the find dialogs;
    // the text is quoted, so an apostrophe is a character like any other. Both listings are
    // refused while a value is added or edited, which they would drop.
    Outcome search(const QString &text);
    // Every value again ("全部数据").
    Outcome allData();
    QString allDataStatement() const;

    void add();
    void edit();
    void remove();
    // Puts the typed text, without its outer blanks, into the value and, while adding or editing,
    // saves the record; a blank value is refused like a missing one.
    void save(const QString &text);
    void cancel();

    // The value of the current record (the search edit shows it after each move and save).
    QString currentValue() const;
    // "确定[F3]": refused with "必须选择一个记录" on an empty list.
    Outcome confirm() const;
    // Closing: refused with "必须保存或取消新增、修改的数据" while a record is added or edited.
    Outcome closeRefusal() const;

    const QString &column() const { return m_column; }
    const QString &table() const { return m_table; }
    const QString &displayName() const { return m_displayName; }

private:
    TZBQuery &m_query;
    Database &m_db;
    QString m_column;
    QString m_displayName;
    QString m_table;
};
