#include "support/journalfixture.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "support/testdatabase.h"

namespace JournalFixture {

TZBUpdateSql updateSql(const QString &table, const QStringList &keys)
{
    QStringList where;
    for (const QString &key : keys)
        where.append(QStringLiteral("  ") + key + QStringLiteral(" = :OLD_") + key);
    const QString condition = QStringLiteral("WHERE\n") + where.join(QStringLiteral(" and\n"));
    return {QStringLiteral("update ") + table + QStringLiteral("\nset\n  STATUS = :STATUS\n") + condition,
            QStringLiteral("insert into ") + table + QStringLiteral("\n  (STATUS)\nvalues\n  (:STATUS)"),
            QStringLiteral("delete from ") + table + QStringLiteral("\n") + condition};
}

void configure(TZBQuery &query, bool numbered)
{
    const QString table = QStringLiteral("ZB_INTO_OUT_MONEY_TABLE");
    query.setObjectName(QStringLiteral("Query"));
    // The test's connection and sink: TestDatabase and RecordingMessages install themselves as
    // the process's for their lifetime.
    if (Database::primary())
        query.setDatabase(Database::primary());
    query.setMessageSink(&MessageSink::current());
    query.setTableName(table);
    query.ActiveStatus = true;
    query.setStatusEditValue(QStringLiteral("未审核"));
    query.Context.MonthValue = QStringLiteral("200703");
    query.Context.DayValue = QStringLiteral("20070315");
    query.Context.UserName = user;
    query.Context.StampDate = today;
    query.setUpdateSql(updateSql(
        table, {QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("MONEY_ID"), QStringLiteral("MONEY_TYPE_ID")}));
    TInsertDataArray inserts;
    if (numbered)
        inserts.append(
            {QStringLiteral("MONEY_ID"), QStringLiteral("记录编号"), {}, 12, {}, nullptr, QStringLiteral("M"), {}});
    inserts.append(
        {QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), {}, 0, user, nullptr, QStringLiteral("A"), {}});
    inserts.append(
        {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), {}, 0, today, nullptr, QStringLiteral("A"), {}});
    inserts.append(
        {QStringLiteral("MONEY_DATE"), QStringLiteral("账款日期"), {}, 0, today, nullptr, QStringLiteral("A"), {}});
    inserts.append({QStringLiteral("STATUS"),
                    QStringLiteral("状态"),
                    {},
                    0,
                    QStringLiteral("未审核"),
                    nullptr,
                    QStringLiteral("A"),
                    {}});
    inserts.append({QStringLiteral("MONEY_TYPE_ID"),
                    QStringLiteral("账款类别"),
                    {},
                    0,
                    QStringLiteral("G001001"),
                    nullptr,
                    QStringLiteral("A"),
                    {}});
    inserts.append(
        {QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("内部编号"), {}, 0, {}, nullptr, QStringLiteral("T"), {}});
    query.SetInsertData(inserts);
    query.SetEditData({{QStringLiteral("EDIT_NAME"), user}, {QStringLiteral("EDIT_DATE"), today}});

    TCheckData moneyId;
    moneyId.Fields[0] = {QStringLiteral("MONEY_ID"), QStringLiteral("MONEY_ID"), {}, {}, QStringLiteral("C")};
    moneyId.Message = QStringLiteral("纪录编号重复");
    moneyId.KeyField = QStringLiteral("MONEY_ID");
    moneyId.BaseSql = QStringLiteral("SELECT MONEY_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
    moneyId.Unique = true;
    TCheckData recordId = moneyId;
    recordId.Fields[0] = {
        QStringLiteral("MONEY_RECORD_ID"), QStringLiteral("MONEY_RECORD_ID"), {}, {}, QStringLiteral("C")};
    recordId.Message = QStringLiteral("内部编号重复");
    recordId.KeyField = QStringLiteral("MONEY_RECORD_ID");
    recordId.BaseSql = QStringLiteral("SELECT MONEY_RECORD_ID FROM ZB_INTO_OUT_MONEY_TABLE WHERE ");
    query.SetCheckData({moneyId, recordId});

    TFieldsDataArray fields;
    auto add = [&fields](const char *name, const char *caption, const char *kind, bool required = false) {
        TFieldsData f;
        f.FieldName = QString::fromLatin1(name);
        f.DisplayName = QString::fromUtf8(caption);
        f.ValueKind = QString::fromLatin1(kind);
        f.Required = required;
        fields.append(f);
    };
    add("STATUS", "状态", "C");
    add("MONEY_ID", "记录编号", "C", true);
    add("MONEY_DATE", "账款日期", "D", true);
    add("MONEY_INTO_NUMBER", "资金收入", "N");
    add("MONEY_OUT_NUMBER", "资金支出", "N");
    add("MONEY_TEXT_FIELD1", "摘要", "C");
    add("MONEY_TYPE_ID", "账款类别", "C");
    add("MONEY_RECORD_ID", "内部编号", "C");
    add("EDIT_NAME", "修改人员", "C");
    query.SetFieldsData(fields);
}

void insertEntry(TestDatabase &db, const QString &recordId, const QString &moneyId, const QString &status, double into,
                 double out, const QString &type)
{
    db->exec(QStringLiteral("INSERT INTO ZB_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                            "MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS, EDIT_NAME, CREATE_NAME) "
                            "VALUES (?, ?, ?, '2007-03-01', ?, ?, ?, '', '')"),
             {recordId, moneyId, type, into, out, status});
}

} // namespace JournalFixture
