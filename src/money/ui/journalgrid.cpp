/*
 * Shared setup for grids that show journal entries. configureQuery() points a query at
 * ZB_INTO_OUT_MONEY_TABLE, adds the category name as a lookup on MONEY_TYPE_ID, and adds the net
 * as a calculated field. markUnaudited() colours the rows whose STATUS equals
 * EntryService::unaudited().
 */
#include "money/ui/journalgrid.h"

#include "framework/query/tzbquery.h"
#include "framework/ui/tzbndbgrid.h"
#include "money/entryservice.h"
#include "money/journalcolumns.h"
#include "money/journaltotals.h"

#include <QColor>

namespace {

const QColor unauditedBackground(255, 210, 255);

} // namespace

namespace JournalGrid {

void configureQuery(TZBQuery &query)
{
    query.setTableName(QStringLiteral("ZB_INTO_OUT_MONEY_TABLE"));
    query.addLookupField(QStringLiteral("MONEY_TYPE_NAME"), FieldKind::Text, 40, QStringLiteral("MONEY_TYPE_ID"),
                         QStringLiteral("SELECT MONEY_TYPE_ID,MONEY_TYPE_NAME FROM ZB_MONEY_INTO_OUT_TYPE_TABLE"));
    // The net is given twice: the lambda computes it for each loaded row, and the SQL text gives
    // the same value to the database. That value is income cents minus expense cents, divided by
    // 100.0 back to an amount.
    query.addCalculatedField(
        JournalColumns::netField(), FieldKind::Float,
        [](const DataSet &set, const RowValues &row) {
            return JournalTotals::net(set.valueIn(row, QStringLiteral("MONEY_INTO_NUMBER")),
                                      set.valueIn(row, QStringLiteral("MONEY_OUT_NUMBER")));
        },
        QStringLiteral("(%1 - %2) / 100.0")
            .arg(JournalTotals::centsExpression(QStringLiteral("MONEY_INTO_NUMBER")),
                 JournalTotals::centsExpression(QStringLiteral("MONEY_OUT_NUMBER"))));
}

void markUnaudited(TZBNDBGrid &grid)
{
    grid.setOnApplyCellAttr([](DataSet &set, int row, const QString &, TZBCellAttr &attr) {
        // STATUS is looked up on every call, and a data set without that column stays uncoloured.
        const int status = set.fieldIndex(QStringLiteral("STATUS"));
        if (status < 0 || set.valueAt(row, status).toString() != EntryService::unaudited())
            return;
        // In the current row only the text takes the violet; every other unaudited row gets a
        // violet background with black text.
        if (row == set.currentRow()) {
            attr.Foreground = unauditedBackground;
        } else {
            attr.Background = unauditedBackground;
            attr.Foreground = QColor(Qt::black);
        }
    });
}

} // namespace JournalGrid
