#include "app/shell/useradministration.h"

#include "framework/grid/gridlayout.h"
#include "framework/messages/messagesink.h"
#include "framework/messages/silentabort.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/sql/transactionscope.h"
#include "framework/text/decimaltext.h"
#include "framework/text/textfunctions.h"

namespace {

const QString table = QStringLiteral("SYS_USER_TABLE");

TFieldsData field(const char *name, const char *display, const char *kind, bool required, bool visible = true)
{
    TFieldsData f;
    f.FieldName = QString::fromUtf8(name);
    f.DisplayName = QString::fromUtf8(display);
    f.ValueKind = QString::fromUtf8(kind);
    f.Required = required;
    f.Visible = visible;
    return f;
}

TCheckData uniqueColumn(const QString &column, const QString &message)
{
    TCheckData check;
    check.Fields[0] = {column, column, {}, {}, QStringLiteral("C")};
    check.Message = message;
    check.BaseSql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM SYS_USER_TABLE WHERE ");
    check.KeyField = column;
    check.Unique = true;
    check.NoRegenerate = true;
    return check;
}

} // namespace

UserAdministration::UserAdministration(TZBQuery &query, Database &db, MessageSink &messages)
    : m_query(query)
    , m_db(db)
    , m_messages(messages)
{}

QString UserAdministration::defaultPassword()
{
    return QStringLiteral("888");
}

QString UserAdministration::administratorValue()
{
    return QStringLiteral("是");
}

QStringList UserAdministration::statusChoices()
{
    return {QStringLiteral("有效"), QStringLiteral("停用")};
}

void UserAdministration::configure()
{
    m_query.setTableName(table);
    m_query.setSql(QStringLiteral("SELECT  *  FROM  SYS_USER_TABLE "));
    TFieldsDataArray fields;
    // The find dialog offers the number and the name as typed text and the status as a choice.
    TFieldsData number = field("USE_ID", "用户编号", "C", true);
    TFieldsData name = field("USE_NAME", "用户姓名", "C", true);
    number.FindCode = name.FindCode = QStringLiteral("T");
    fields << number << name << field("SYS_USER", "是否系统用户", "C", false, false);
    TFieldsData status = field("STOP_RIGHT", "用户状态", "C", true);
    status.SecondName = statusChoices().join(QLatin1Char(';'));
    status.FindCode = QStringLiteral("B");
    fields << status << field("NOTE", "备注", "C", false) << field("CREATE_NAME", "建档人员", "C", false)
           << field("CREATE_DATE", "建档日期", "D", false) << field("EDIT_NAME", "修改人员", "C", false)
           << field("EDIT_DATE", "修改日期", "D", false) << field("USE_PASSWORD", "用户口令", "C", false, false)
           << field("CREATE_ID", "建档人员编号", "C", false) << field("EDIT_ID", "修改人员编号", "C", false);
    m_query.SetFieldsData(fields);
    m_query.SetCheckData({uniqueColumn(QStringLiteral("USE_ID"), QStringLiteral("用户编号重复")),
                          uniqueColumn(QStringLiteral("USE_NAME"), QStringLiteral("用户名称重复"))});
    const QString key = QStringLiteral("WHERE\n  USE_ID = :OLD_USE_ID");
    m_query.setUpdateSql({QStringLiteral("UPDATE SYS_USER_TABLE\nSET\n  USE_ID = :USE_ID\n") + key,
                          QStringLiteral("INSERT INTO SYS_USER_TABLE\n  (USE_ID)\nVALUES\n  (:USE_ID)"),
                          QStringLiteral("DELETE FROM SYS_USER_TABLE\n") + key});
    // The user's rights go with him, in the transaction that deletes his row.
    m_query.KeyValue = QStringLiteral("USE_ID");
    m_query.DetailTable = QStringLiteral("SYS_RIGHT_TABLE");
    m_query.DetailDError = QStringLiteral("用户权限");
}

void UserAdministration::setStamps(const QString &userName, const QString &today)
{
    const auto constant = [](const char *name, const QString &value) {
        TInsertData item;
        item.FieldName = QString::fromUtf8(name);
        item.Kind = QStringLiteral("A");
        item.Value = value;
        return item;
    };
    m_query.SetInsertData({constant("USE_PASSWORD", defaultPassword()), constant("CREATE_NAME", userName),
                           constant("CREATE_DATE", today), constant("STOP_RIGHT", statusChoices().first()),
                           constant("SYS_USER", QStringLiteral("否"))});
    m_query.SetEditData({{QStringLiteral("EDIT_NAME"), userName}, {QStringLiteral("EDIT_DATE"), today}});
}

bool UserAdministration::isAdministrator() const
{
    return m_query.isActive() && !m_query.isEmpty() && m_query.text(QStringLiteral("SYS_USER")) == administratorValue();
}

bool UserAdministration::isAdministratorRow(DataSet &users, int row)
{
    const int column = users.fieldIndex(QStringLiteral("SYS_USER"));
    return column >= 0 && DecimalText::valueText(users.valueAt(row, column)) == administratorValue();
}

bool UserAdministration::refusesSave(const QString &shownStatus)
{
    if (!m_query.isEditing())
        return false;
    const QString status = TrimBlanks(shownStatus);
    if (isAdministrator() && status == statusChoices().last()) {
        m_messages.warning(QStringLiteral("该用户是系统管理员,不能被停用"));
        return true;
    }
    // The list offers no other value; one typed in would leave the user neither enabled nor
    // stopped, and the logon would refuse him without saying why.
    if (!status.isEmpty() && !statusChoices().contains(status)) {
        m_messages.warning(QStringLiteral("用户状态只能是\"有效\"或\"停用\""));
        return true;
    }
    return false;
}

void UserAdministration::trimEntries()
{
    if (!m_query.isEditing())
        return;
    for (const QString &name : {QStringLiteral("USE_ID"), QStringLiteral("USE_NAME")})
        m_query.setValue(name, TrimBlanks(m_query.text(name)));
}

void UserAdministration::saved()
{
    if (m_adding)
        m_messages.warning(QStringLiteral("新用户的口令是: ") + defaultPassword() + QLatin1Char(' '));
    m_adding = false;
}

bool UserAdministration::remove()
{
    if (!m_query.isActive() || m_query.isEmpty())
        return false;
    if (isAdministrator()) {
        m_messages.warning(QStringLiteral("该用户是系统管理员，不能被删除"));
        return false;
    }
    const int before = m_query.recordCount();
    m_query.DeleteRecord(DeleteOption::Confirm);
    return m_query.recordCount() < before;
}

QString UserAdministration::findStatement(const QString &condition)
{
    if (condition.isEmpty())
        return QStringLiteral("SELECT * FROM SYS_USER_TABLE  ORDER BY USE_ID");
    return QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE ") + condition + QStringLiteral(" ORDER BY USE_ID");
}

QString UserAdministration::find(const QString &condition)
{
    m_query.CloseData();
    m_query.setSql(findStatement(condition));
    m_query.OpenData();
    return foundMessage(m_query.recordCount());
}

QString UserAdministration::foundMessage(int count)
{
    if (count == 0)
        return QStringLiteral("没有找到符合条件的纪录");
    return QStringLiteral("共找到 ") + QString::number(count) + QStringLiteral(" 个符合条件的纪录");
}

void UserAdministration::removeLayoutsOfGoneUsers(Database &db)
{
    try {
        TransactionScope transaction(db);
        for (const QString &layoutTable : GridLayout::tables()) {
            try {
                db.exec(QStringLiteral("DELETE FROM ") + layoutTable +
                        QStringLiteral(" WHERE NOT (USE_ID IN(SELECT  USE_ID FROM SYS_USER_TABLE))"));
            } catch (const DatabaseError &) {
                // The next table is still worth cleaning.
            }
        }
        transaction.commit();
    } catch (const DatabaseError &) {
    }
}

UserAdministration::PrintedList UserAdministration::printedList(DataSet &users)
{
    PrintedList list;
    list.title = QStringLiteral("用户列表");
    list.columns = {{QStringLiteral("USE_ID"), QStringLiteral("用户编号")},
                    {QStringLiteral("USE_NAME"), QStringLiteral("用户姓名")},
                    {QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态")},
                    {QStringLiteral("CREATE_DATE"), QStringLiteral("注册日期")},
                    {QStringLiteral("NOTE"), QStringLiteral("备注")}};
    list.exportColumns = {{QStringLiteral("USE_ID"), QStringLiteral("用户编号")},
                          {QStringLiteral("USE_NAME"), QStringLiteral("用户姓名")},
                          {QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态")},
                          {QStringLiteral("NOTE"), QStringLiteral("备注")},
                          {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期")}};
    if (!users.isActive())
        return list;
    QList<int> indexes;
    for (const Column &c : list.columns)
        indexes << users.fieldIndex(c.field);
    for (int row = 0; row < users.recordCount(); ++row) {
        QStringList values;
        for (int index : indexes)
            values << (index >= 0 ? DecimalText::valueText(users.valueAt(row, index)) : QString());
        list.rows << values;
    }
    return list;
}

QString UserAdministration::pageFooter(int page, int pageCount, const QString &date)
{
    return QStringLiteral("第:%1页  共:%2页  打印日期:%3").arg(page).arg(pageCount).arg(date);
}
