#pragma once

#include "framework/query/queryconfig.h"

#include <QList>
#include <QString>

#include <optional>

class Database;
class MessageSink;
class SqlStatement;

// The stored column layout of one grid for one user: widths, order and hidden columns, kept in
// one of the grid layout tables (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH,
// FIELD_ORDER). Nothing here touches a widget: the grid reports what the user did and asks
// what to show.
//
// In memory each column that has a row in the table, or that the user touched, has one entry:
// its current width and order, and the width and order as they were read (none for a column
// added since the layout was read). Widths are pixels as the grid reports them; they are
// compared in characters, one character counting as 0.16 of a pixel (round(pixels × 0.16)).
//
// Every statement takes the user number, window name, grid name and field names as quoted
// values: user numbers are typed by an administrator and may hold an apostrophe. Without a
// window name, or with a table that is not a grid layout table, nothing is read or written.
class GridLayout
{
public:
    struct Entry
    {
        QString field;
        int width = 0; // pixels
        int order = 0;
        std::optional<int> readWidth; // as read; none for a column added since reading
        std::optional<int> readOrder;
    };

    // One column as the grid shows it: its field, width in pixels and position.
    struct Column
    {
        QString field;
        int width = 0;
        int index = 0;
    };

    // What the grid does with a column that has a saved width, once the data set is open.
    enum class SavedWidth { None, Width, Hidden, Narrowed };

    // A column narrower than this many characters is hidden by the user (the one hide rule, used
    // when merging before opening and when applying after it).
    static constexpr int hideCharacters = 2;
    // The largest width (pixels) or order read back from a row; a row holding more was typed in
    // or damaged, and a width beyond it would overflow when the grid turns characters into pixels.
    static constexpr int maxStored = 32767;

    // The seven tables whose rows are grid layouts.
    static const QStringList &tables();

    static int characters(int pixels);
    static bool hides(int pixels) { return characters(pixels) < hideCharacters; }
    // A footer kind that keeps a narrowed column shown.
    static bool keepsShown(const QString &footerKind);

    // layoutDatabase: the connection holding the table, given before the layout is read or
    // written (std::logic_error when there is none); messages: where its warnings and its
    // question go, given before either is shown.
    explicit GridLayout(Database *layoutDatabase = nullptr, MessageSink *messages = nullptr);
    void setDatabase(Database *layoutDatabase) { m_db = layoutDatabase; }
    void setMessageSink(MessageSink *messages) { m_messages = messages; }

    QString FormName;
    QString LayoutTable;
    QString LayoutUser;
    QString GridName;
    bool SaveOrder = true;

    // Whether this grid reads and writes rows at all.
    bool persists() const;

    // Reads the saved rows into the entries, replacing them (ordered by field name, or by order
    // when byOrder). A layout that cannot be read leaves no entries: the default layout.
    void load(bool byOrder = false);
    bool isLoaded() const { return m_loaded; }
    const QList<Entry> &entries() const { return m_entries; }
    const Entry *entry(const QString &field) const;

    // Before the data set opens: saved widths into the field list, columns narrowed below the
    // hide width hidden (their rows deleted) unless a footer sum or count keeps them, and when
    // rows were saved every column without one hidden.
    void merge(TFieldsDataArray &fields);
    // The fields of the entries by their order (stable for equal orders).
    QStringList fieldsByOrder() const;
    // What to do with a column after opening, by its entry's width and its footer kind.
    SavedWidth savedWidth(const QString &field, const QString &footerKind) const;

    // The user resized a column (columns: every shown column of the grid).
    void recordResize(const QList<Column> &columns);
    // The user moved a column (columns: every shown column with its new index).
    void recordMove(const QList<Column> &columns);

    // Writes the changed entries back on closing and releases them; nothing when the layout does
    // not persist, when the defaults were just restored, or when there is at most one entry.
    // Failures are not reported.
    void save();
    // Whether save() would write the entry's row (it differs from what was read).
    bool changed(const Entry &entry) const;

    // Removes one column's row; false after the warning "隐藏字段删除过程发生错误".
    bool deleteColumn(const QString &field);
    // Asks "是否恢复默认显示设置" and removes this user's rows of the grid; true when they were
    // removed (the user is told to reopen the window, and closing stores nothing).
    bool askRestoreDefaults();
    // Removes the grid's rows of every user without asking; true when they were removed.
    bool restoreDefaultsAllUsers();
    bool defaultsRestored() const { return m_restored; }

private:
    Database &db() const;
    MessageSink &messages() const;
    SqlStatement keyed(const QString &head, const QString &field = {}) const;
    Entry &touch(const Column &column);

    Database *m_db;
    MessageSink *m_messages;
    QList<Entry> m_entries;
    bool m_loaded = false;
    bool m_restored = false;
};
