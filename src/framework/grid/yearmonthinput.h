#pragma once

#include "framework/messages/outcome.h"

#include <QString>

// The year-and-month window TSelectMonthForm ("收支年月输入窗口") without its widgets: the two
// pieces of a ledger month label ("2007年04月") and the checks of "确定[F3]".
class YearMonthInput
{
public:
    enum class Edit { Year, Month };

    struct Pieces
    {
        QString year;
        QString month;
    };

    struct Check
    {
        Outcome outcome = Outcome::done();
        Edit focus = Edit::Year; // the edit a refusal puts the focus on
    };

    static QString caption() { return QStringLiteral("收支年月输入窗口"); }

    // A label of exactly ten GB2312 bytes gives bytes 1-4 as the year and 7-8 as the month; any
    // other text, or a piece that is not a number, gives two empty pieces.
    static Pieces split(const QString &label);
    // In order: a year given, of four digits, a month given, of two digits, at most 12, at least
    // 1. A year or month with anything but digits is refused with the message about its length.
    static Check check(const QString &year, const QString &month);
    // The label the caller makes of the pieces: year + "年" + month + "月".
    static QString label(const Pieces &pieces);
};
