#include "app/shell/reporttemplates.h"

#include "framework/messages/busywindow.h"
#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/system/datafunctions.h"

namespace {

struct Row
{
    const char *id;
    const char *index;
    const char *name;
};

const Row rows[] = {
    {"200700000007", "MoneyIntoOutForm", "单位收支报表"},
    {"200700000006", "EditIntoOutMoneyForm", "单位收支单据"},
    {"200700000008", "IntoOutMoneyAccountForm", "单位收支台账"},
    {"200700000009", "MoneyIntoOutQueryForm", "单位收支数据统计"},
    {"200700000010", "EmployeeFormMaster", "员工资料"},
};

const QString table = QStringLiteral("SYS_PRINT_NAME_TABLE");

TZBUpdateSql updateStatements()
{
    const QString where = QStringLiteral("where\n  PRINT_INDEX = :OLD_PRINT_INDEX and\n  PRINT_ID = :OLD_PRINT_ID");
    return {
        QStringLiteral("update SYS_PRINT_NAME_TABLE\nset\n  PRINT_INDEX = :PRINT_INDEX,\n  PRINT_NAME = "
                       ":PRINT_NAME,\n  PRINT_TYPE = :PRINT_TYPE,\n  PRINT_ID = :PRINT_ID\n") +
            where,
        QStringLiteral("insert into SYS_PRINT_NAME_TABLE\n  (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID)\nvalues\n "
                       " (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)"),
        QStringLiteral("delete from SYS_PRINT_NAME_TABLE\n") + where};
}

bool exists(Database &db, const Row &row)
{
    SqlStatement s("SELECT COUNT(PRINT_ID) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = ");
    s.text(QString::fromUtf8(row.index)).append(" AND PRINT_ID = ").text(QString::fromUtf8(row.id));
    return ScalarNumber(db, s) > 0;
}

void append(TZBQuery &query, const Row &row)
{
    if (exists(query.database(), row))
        return;
    query.AddRecord();
    query.setValue(QStringLiteral("PRINT_ID"), QString::fromUtf8(row.id));
    query.setValue(QStringLiteral("PRINT_INDEX"), QString::fromUtf8(row.index));
    query.setValue(QStringLiteral("PRINT_NAME"), QString::fromUtf8(row.name));
    query.setValue(QStringLiteral("PRINT_TYPE"), QStringLiteral("M"));
    query.SaveRecord();
}

} // namespace

namespace ReportTemplates {

bool seed(Database &db, BusyWindow &busy, MessageSink &messages)
{
    TZBQuery query;
    query.setDatabase(&db);
    query.setMessageSink(&messages);
    query.setTableName(table);
    query.setSql(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"));
    query.setParameter(QStringLiteral("PRINT_ID"), QString());
    query.setUpdateSql(updateStatements());
    bool done = true;
    try {
        query.OpenData();
        busy.start(QStringLiteral("正在建立报表数据......"), 4);
        busy.setPosition(1);
        for (int i = 0; i < int(std::size(rows)); ++i) {
            append(query, rows[i]);
            if (i >= 1 && i <= 3)
                busy.setPosition(i + 1);
        }
    } catch (...) {
        if (query.isEditing())
            query.CancelRecord();
        done = false;
    }
    query.CloseData();
    busy.stop();
    if (!done)
        messages.warning(QStringLiteral("报表建立过程发生错误"));
    return done;
}

} // namespace ReportTemplates
