#include "money/hierarchyeditor.h"

#include "framework/messages/messagesink.h"
#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"
#include "framework/sql/sqldialect.h"
#include "framework/sql/transactionscope.h"

namespace {

TFieldsData field(const char *name, const char *display, const char *kind, bool required)
{
    TFieldsData f;
    f.FieldName = QString::fromLatin1(name);
    f.DisplayName = QString::fromUtf8(display);
    f.ValueKind = QString::fromLatin1(kind);
    f.Required = required;
    return f;
}

} // namespace

HierarchyEditor::HierarchyEditor(CodedHierarchy::Kind kind, TZBQuery &query, Database &db, MessageSink &messages)
    : m_rules(kind)
    , m_query(query)
    , m_db(db)
    , m_messages(messages)
{}

void HierarchyEditor::configure()
{
    const bool categories = m_rules.kind() == CodedHierarchy::Kind::Categories;
    const QString table = m_rules.table();
    const QString code = m_rules.codeColumn();
    m_query.setTableName(table);
    TFieldsDataArray fields;
    if (categories) {
        fields << field("ORDER_ID", "纪录编号", "C", true) << field("MONEY_TYPE_ID", "纪录编号", "C", false)
               << field("MONEY_TYPE_NAME", "账款类别", "C", true);
    } else {
        fields << field("ORDER_ID", "序号", "C", true) << field("COMPANY_ID", "纪录编号", "C", true)
               << field("COMPANY_NAME", "单位名称", "C", true) << field("PRIOR_ID", "PRIOR_ID", "C", true)
               << field("COMPANY_ADDRESS", "单位地址", "C", false) << field("COMPANY_POSTCODE", "邮编", "C", false)
               << field("COMPANY_PHONE", "电话", "C", false) << field("COMPANY_FAX", "传真", "C", false)
               << field("COMPANY_EMAIL", "电子邮箱", "C", false) << field("ACCOUNT_NUMBER", "银行账号", "C", false)
               << field("COMPANY_BANK", "开户银行", "C", false);
    }
    fields << field("NOTE", "备注", "C", false) << field("CREATE_NAME", "建档人员", "C", false)
           << field("EDIT_NAME", "修改人员", "C", false) << field("CREATE_DATE", "建档日期", "D", false)
           << field("EDIT_DATE", "修改日期", "D", false);
    m_query.SetFieldsData(fields);

    const QString base =
        QStringLiteral("SELECT ") + code + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    TCheckData order;
    order.Fields[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    order.Fields[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), {}, {}, QStringLiteral("N")};
    order.Message = QStringLiteral("序号重复");
    order.KeyField = QStringLiteral("ORDER_ID");
    order.BaseSql = base;
    order.Unique = true;
    TCheckData unique;
    unique.Fields[0] = {code, code, {}, {}, QStringLiteral("C")};
    unique.Message = QStringLiteral("纪录编号重复");
    unique.KeyField = code;
    unique.BaseSql = base;
    unique.Unique = true;
    m_query.SetCheckData({order, unique});

    const QString key = QStringLiteral("WHERE\n  ") + code + QStringLiteral(" = :OLD_") + code;
    m_query.setUpdateSql({QStringLiteral("UPDATE ") + table + QStringLiteral("\nSET\n  ") + code +
                              QStringLiteral(" = :") + code + QStringLiteral("\n") + key,
                          QStringLiteral("INSERT INTO ") + table + QStringLiteral("\n  (") + code +
                              QStringLiteral(")\nVALUES\n  (:") + code + QStringLiteral(")"),
                          QStringLiteral("DELETE FROM ") + table + QStringLiteral("\n") + key});
}

QString HierarchyEditor::recordSql(const QString &code) const
{
    const bool categories = m_rules.kind() == CodedHierarchy::Kind::Categories;
    return QStringLiteral("SELECT  *  FROM  ") + m_rules.table() +
           (categories ? QStringLiteral(" WHERE  ") : QStringLiteral(" WHERE ")) + m_rules.codeColumn() +
           QStringLiteral(" = ") + SqlDialect::local().textLiteral(code) + CodedHierarchy::childrenSuffix();
}

QString HierarchyEditor::shownCode() const
{
    if (!m_query.isActive() || m_query.isEmpty())
        return {};
    return m_query.text(m_rules.codeColumn());
}

void HierarchyEditor::load(const QString &code)
{
    if (m_query.isEditing())
        return;
    if (m_query.isActive() && m_query.sql() == recordSql(code))
        return;
    m_query.CloseData();
    m_query.setSql(recordSql(code));
    m_query.OpenData();
}

bool HierarchyEditor::refused(const QString &message) const
{
    if (message.isEmpty())
        return false;
    m_messages.warning(message);
    return true;
}

bool HierarchyEditor::prepareChild(const QString &parentCode, const QString &userName, const QString &today)
{
    if (refused(m_rules.addRefusal(m_db, parentCode)))
        return false;
    TInsertDataArray defaults = m_rules.insertDefaults(parentCode, userName, today);
    TInsertData prior;
    prior.FieldName = QStringLiteral("PRIOR_ID");
    prior.Kind = QStringLiteral("A");
    prior.Value = parentCode;
    defaults << prior;
    m_query.SetInsertData(defaults);
    return true;
}

bool HierarchyEditor::parentStands(const QString &parentCode)
{
    return !refused(m_rules.parentRefusal(m_db, parentCode));
}

void HierarchyEditor::setEditStamps(const QString &userName, const QString &today)
{
    m_query.Context.UserName = userName;
    m_query.Context.StampDate = today;
    m_query.SetEditData({{QStringLiteral("EDIT_NAME"), userName}, {QStringLiteral("EDIT_DATE"), today}});
}

bool HierarchyEditor::remove(const QString &code)
{
    if (refused(m_rules.deleteRefusal(m_db, code)))
        return false;
    // Asked before the transaction, so that no lock is held while the question waits.
    if (!m_messages.confirm(QStringLiteral("请确认是否删除")))
        return false;
    TransactionScope scope(m_db);
    // A child or a reference made meanwhile by another workstation still keeps the row.
    if (refused(m_rules.deleteRefusal(m_db, code)))
        return false;
    m_query.DeleteRecord(DeleteOption::Silent);
    scope.commit();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_rules.table() + QStringLiteral(" WHERE ") +
                        m_rules.codeColumn() + QStringLiteral(" = ?");
    QSqlQuery left = m_db.exec(sql, {code});
    return left.next() && left.value(0).toInt() == 0;
}
