#include "framework/grid/gridlayout.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/sqlstatement.h"
#include "framework/sql/transactionscope.h"
#include "framework/system/datafunctions.h"
#include "schema/tables.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The seven tables whose rows are grid layouts.
const QStringList layoutTables{
    QStringLiteral("SYS_MONEY_INTO_OUT_TABLE"),         QStringLiteral("SYS_SHOW_INTO_OUT_MONEY_TABLE"),
    QStringLiteral("SYS_MONEY_INTO_OUT_QUERY_TABLE"),   QStringLiteral("SYS_INTO_OUT_ACCOUNT_TABLE"),
    QStringLiteral("SYS_EMPLOYEE_DBGRID_TABLE"),        QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE"),
    QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE")};

TFieldsData *itemOf(TFieldsDataArray &fields, const QString &field)
{
    for (TFieldsData &item : fields) {
        if (item.FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

// A stored width or order, read leniently and kept within what a grid can have: a row typed in
// by hand may hold anything.
int leniently(const QVariant &value)
{
    const double number = ReadNumber(value.toString());
    if (!std::isfinite(number))
        return 0;
    return static_cast<int>(std::lround(std::clamp(number, 0.0, double(GridLayout::maxStored))));
}

} // namespace

const QStringList &GridLayout::tables()
{
    return layoutTables;
}

int GridLayout::characters(int pixels)
{
    return static_cast<int>(std::lround(pixels * 0.16));
}

bool GridLayout::keepsShown(const QString &footerKind)
{
    return footerKind == QLatin1String("@Sum") || footerKind == QLatin1String("@Count");
}

GridLayout::GridLayout(Database *layoutDatabase, MessageSink *messages)
    : m_db(layoutDatabase)
    , m_messages(messages)
{}

Database &GridLayout::db() const
{
    if (!m_db)
        throw std::logic_error("grid layout: no connection given");
    return *m_db;
}

MessageSink &GridLayout::messages() const
{
    if (!m_messages)
        throw std::logic_error("grid layout: no message sink given");
    return *m_messages;
}

bool GridLayout::persists() const
{
    return !FormName.isEmpty() && layoutTables.contains(LayoutTable.toUpper());
}

// head + " USE_ID = 'user' AND FORM_NAME = 'window' AND DBGRID_NAME = 'grid'" and, for a field,
// " AND FIELD_NAME = 'field'"; head ends with " WHERE" or " WHERE " as the statement has it.
SqlStatement GridLayout::keyed(const QString &head, const QString &field) const
{
    SqlStatement s(head);
    s << " USE_ID = ";
    s.text(LayoutUser);
    s << " AND FORM_NAME = ";
    s.text(FormName);
    s << " AND DBGRID_NAME = ";
    s.text(GridName);
    if (!field.isNull()) {
        s << " AND FIELD_NAME = ";
        s.text(field);
    }
    return s;
}

void GridLayout::load(bool byOrder)
{
    m_entries.clear();
    m_loaded = true;
    if (!persists())
        return;
    const QString columns =
        SaveOrder ? QStringLiteral("FIELD_WIDTH,FIELD_NAME,FIELD_ORDER") : QStringLiteral("FIELD_WIDTH,FIELD_NAME");
    SqlStatement s =
        keyed(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + LayoutTable + QStringLiteral(" WHERE"));
    s << (SaveOrder && byOrder ? " ORDER BY FIELD_ORDER" : " ORDER BY FIELD_NAME");
    try {
        QSqlQuery rows = db().exec(s);
        while (rows.next()) {
            const QString field = rows.value(1).toString();
            if (field.isEmpty())
                continue;
            Entry e;
            e.field = field;
            e.width = leniently(rows.value(0));
            e.order = SaveOrder ? leniently(rows.value(2)) : 0;
            e.readWidth = e.width;
            e.readOrder = e.order;
            m_entries.append(e);
        }
    } catch (const DatabaseError &) {
        m_entries.clear();
    }
}

const GridLayout::Entry *GridLayout::entry(const QString &field) const
{
    for (const Entry &e : m_entries) {
        if (e.field.compare(field, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

void GridLayout::merge(TFieldsDataArray &fields)
{
    if (!persists())
        return;
    if (!m_loaded)
        load();
    const bool saved = !m_entries.isEmpty();
    const QList<Entry> entries = m_entries;
    for (const Entry &e : entries) {
        TFieldsData *item = itemOf(fields, e.field);
        if (!item || item->DisplayWidth == -1)
            continue;
        if (!hides(e.width)) {
            item->DisplayWidth = characters(e.width);
            continue;
        }
        item->DisplayWidth = 0;
        item->Visible = keepsShown(item->FooterKind);
        if (!item->Visible)
            deleteColumn(e.field);
    }
    if (!saved)
        return;
    for (TFieldsData &item : fields) {
        if (!entry(item.FieldName))
            item.Visible = false;
    }
}

QStringList GridLayout::fieldsByOrder() const
{
    QList<Entry> sorted = m_entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    QStringList names;
    for (const Entry &e : sorted)
        names.append(e.field);
    return names;
}

GridLayout::SavedWidth GridLayout::savedWidth(const QString &field, const QString &footerKind) const
{
    const Entry *e = entry(field);
    if (!e)
        return SavedWidth::None;
    if (!hides(e->width))
        return SavedWidth::Width;
    return keepsShown(footerKind) ? SavedWidth::Narrowed : SavedWidth::Hidden;
}

GridLayout::Entry &GridLayout::touch(const Column &column)
{
    for (Entry &e : m_entries) {
        if (e.field.compare(column.field, Qt::CaseInsensitive) == 0)
            return e;
    }
    Entry e;
    e.field = column.field;
    e.width = column.width;
    e.order = SaveOrder ? column.index : 0;
    m_entries.append(e);
    return m_entries.last();
}

void GridLayout::recordResize(const QList<Column> &columns)
{
    for (const Column &column : columns) {
        const bool known = entry(column.field) != nullptr;
        Entry &e = touch(column);
        if (!known)
            continue;
        const int difference = characters(e.width) - characters(column.width);
        if (difference > -2 && difference < 2 && characters(column.width) > 10)
            continue;
        e.width = column.width;
    }
}

void GridLayout::recordMove(const QList<Column> &columns)
{
    if (!SaveOrder)
        return;
    for (const Column &column : columns)
        touch(column).order = column.index;
}

bool GridLayout::changed(const Entry &e) const
{
    if (!e.readWidth || !e.readOrder)
        return true;
    const int difference = characters(*e.readWidth) - characters(e.width);
    const bool sameWidth = difference >= -1 && difference < 2 && characters(e.width) > 10;
    return !sameWidth || (SaveOrder && *e.readOrder != e.order);
}

void GridLayout::save()
{
    const QList<Entry> entries = std::exchange(m_entries, {});
    m_loaded = false;
    if (!persists() || m_restored || entries.size() <= 1)
        return;
    // One transaction: the look-up and the insert of a row cannot be split by another
    // workstation saving the same layout, and a layout is stored whole or not at all.
    try {
        TransactionScope transaction(db());
        for (const Entry &e : entries) {
            if (!changed(e))
                continue;
            const QString columns =
                SaveOrder ? QStringLiteral("FIELD_WIDTH,FIELD_ORDER") : QStringLiteral("FIELD_WIDTH");
            QSqlQuery row = db().exec(keyed(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                                                LayoutTable + QStringLiteral(" WHERE "),
                                            e.field));
            if (!row.next()) {
                SqlStatement insert(QStringLiteral("INSERT INTO ") + LayoutTable +
                                    (SaveOrder ? QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,"
                                                                "FIELD_ORDER) VALUES")
                                               : QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH) "
                                                                "VALUES")));
                insert << "(";
                insert.text(LayoutUser) << ",";
                insert.text(FormName) << ",";
                insert.text(GridName) << ",";
                insert.text(e.field) << ",";
                insert.integer(e.width);
                if (SaveOrder)
                    insert.append(",").integer(e.order);
                insert << ")";
                db().exec(insert);
                continue;
            }
            if (leniently(row.value(0)) == e.width && (!SaveOrder || leniently(row.value(1)) == e.order))
                continue;
            SqlStatement update(QStringLiteral("UPDATE ") + LayoutTable + QStringLiteral(" SET FIELD_WIDTH = "));
            update.integer(e.width);
            if (SaveOrder)
                update.append(",FIELD_ORDER = ").integer(e.order);
            update << keyed(QStringLiteral(" WHERE "), e.field);
            db().exec(update);
        }
        transaction.commit();
    } catch (const DatabaseError &) {
        // A layout that cannot be stored leaves the one stored before.
    }
}

bool GridLayout::deleteColumn(const QString &field)
{
    if (!persists())
        return true;
    try {
        db().exec(keyed(QStringLiteral("DELETE FROM ") + LayoutTable + QStringLiteral(" WHERE "), field));
    } catch (const DatabaseError &) {
        messages().warning(QStringLiteral("隐藏字段删除过程发生错误"));
        return false;
    }
    m_entries.removeIf([&](const Entry &e) { return e.field.compare(field, Qt::CaseInsensitive) == 0; });
    return true;
}

bool GridLayout::askRestoreDefaults()
{
    if (FormName.isEmpty() || !messages().confirm(QStringLiteral("是否恢复默认显示设置")))
        return false;
    if (persists()) {
        try {
            db().exec(keyed(QStringLiteral("DELETE FROM ") + LayoutTable + QStringLiteral(" WHERE ")));
        } catch (const DatabaseError &) {
            messages().warning(QStringLiteral("恢复默认显示设置过程发生错误"));
            return false;
        }
    }
    m_restored = true;
    messages().warning(QStringLiteral("请关闭窗口后再重新打开"));
    return true;
}

bool GridLayout::restoreDefaultsAllUsers()
{
    if (!persists())
        return false;
    SqlStatement s(QStringLiteral("DELETE FROM ") + LayoutTable + QStringLiteral(" WHERE FORM_NAME = "));
    s.text(FormName);
    s << " AND DBGRID_NAME = ";
    s.text(GridName);
    m_entries.clear();
    try {
        db().exec(s);
    } catch (const DatabaseError &) {
        messages().warning(QStringLiteral("恢复默认显示设置过程发生错误"));
        return false;
    }
    m_restored = true;
    return true;
}
