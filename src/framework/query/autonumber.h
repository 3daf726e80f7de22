#pragma once

#include "framework/sql/sqlstatement.h"
#include "framework/system/appstate.h"

#include <QString>

#include <optional>

// Numbers for new records, counted per period: kind C runs on through the table, Y per year,
// M per month, D per day. A number is prefix + period + a zero-padded counter, and the next one
// is one more than the largest counter of that prefix and period in the table, by value; values
// of another form (typed by hand, of another width) do not count.
class AutoNumber
{
public:
    struct Request
    {
        QChar kind;    // C, Y, M or D (upper case)
        QString field; // the numbered column
        QString table; // the table counted in
        QString prefix;
        int width = 0;          // characters of period and counter together
        QString monthValue;     // "YYYYMM", for Y and M
        QString dayValue;       // "YYYYMMDD", for D
        QString extraCondition; // appended with WHERE or AND
        TSqlType sqlType = TSqlType::urStandard;
    };

    // The most digits a counter may have (a double counts in steps of one up to there).
    static constexpr int maxDigits = 15;

    static bool isNumbered(QChar kind);
    // The period text of a request: none (C), year (Y), year and month (M), day (D).
    static QString period(const Request &request);
    // The statement that reads the largest counter (one row, one column, or no row).
    static SqlStatement statement(const Request &request);
    // The new value from the statement's result (empty when there was no row); nothing when
    // the counter would outgrow its digits (maxDigits when the width is 0) or there is no room
    // for digits at all.
    static std::optional<QString> nextValue(const Request &request, const QString &maxResult);
};
