#pragma once

#include "framework/messages/outcome.h"
#include "framework/sql/sqlstatement.h"

#include <QString>

// The entry detail list: the journal entries behind a ledger row or a statistics row, in the
// journal's order. Pure: it composes conditions and statements and reads nothing.
namespace EntryDetail {

// "SELECT * FROM ZB_INTO_OUT_MONEY_TABLE WHERE " + condition + the order: chosenOrder when there
// are at least two sort choices and one was chosen, else by date and record number.
SqlStatement statement(const SqlStatement &condition, const QString &chosenOrder, int sortChoices);

// The audited entries of a category's subtree dated from start to end (both "YYYY-MM-DD", the
// form MONEY_DATE is stored in). Refused with "错误的账款类别" for a code without a subtree
// condition (empty, the root), and for dates that are not dates.
Result<SqlStatement> ledgerCondition(const QString &code, const QString &start, const QString &end);
// name + "  " + start + "<--->" + end.
QString ledgerLabel(const QString &name, const QString &start, const QString &end);

// The entries of a category's subtree that match search (empty: all of them). Refused with
// "错误的账款类别" for a code without a subtree condition.
Result<SqlStatement> statisticsCondition(const QString &code, const SqlStatement &search);

} // namespace EntryDetail
