#pragma once

#include "framework/query/queryconfig.h"
#include "framework/system/appstate.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

class DataSet;

// Fills the fields of a new record from the items of an insert list: constants (A), yes/no
// values (L), values copied from another data set (B), date-and-time stamps (T) and numbers
// counted per period (C, Y, M, D; see AutoNumber). A failing item shows its own warning, if
// it has one, and makes apply() return false; database failures pass on as DatabaseError.
class InsertItems
{
public:
    // What the numbering needs to know of the data set being filled.
    struct Context
    {
        QString tableName;
        QString componentName; // named in the warning about a missing table
        QString monthValue;    // "YYYYMM"
        QString dayValue;      // "YYYYMMDD"
        TSqlType sqlType = TSqlType::urStandard;
    };

    explicit InsertItems(DataSet &set);

    // Fills the item's field; regenerating leaves kinds A, L and B alone. Fields the data set
    // lacks count as done.
    bool apply(const TInsertData &item, bool regenerating, const Context &context);

    // The clock of the stamps (tests replace it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Whether the field holds the value last drawn for it (a stamp or a number) since
    // forgetDrawn(): a value the program made, which it may draw anew, not one the user typed.
    bool isDrawn(const QString &fieldName, const QString &value) const;
    void forgetDrawn() { m_drawn.clear(); }

private:
    bool applyNumber(const TInsertData &item, const Context &context);
    QString nextStamp();

    void drawn(const QString &fieldName);

    DataSet &m_set;
    std::function<QDateTime()> m_clock;
    QDateTime m_lastStamp;
    QHash<QString, QString> m_drawn; // upper-case field name -> value drawn
};
