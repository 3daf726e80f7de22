#include "framework/grid/codetableeditor.h"

#include "framework/query/tzbquery.h"
#include "framework/sql/database.h"

namespace {

constexpr int valueWidth = 60;

TFieldsData fieldOf(const QString &name, const QString &title, const char *kind, int width = 0)
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayName = title;
    f.ValueKind = QString::fromLatin1(kind);
    f.DisplayWidth = width;
    return f;
}

} // namespace

CodeTableEditor::CodeTableEditor(TZBQuery &query, Database &db, MessageSink &messages)
    : m_query(query)
    , m_db(db)
{
    m_query.setDatabase(&m_db);
    m_query.setMessageSink(&messages);
    m_query.KeyedSave = true;
}

void CodeTableEditor::OpenOn(const QString &column, const QString &displayName, const QString &table)
{
    m_column = column;
    m_displayName = displayName;
    m_table = table;
    m_query.setTableName(table);
    m_query.setSql(allDataStatement());
    TFieldsData value = fieldOf(column, displayName, "C", valueWidth);
    value.Required = true;
    m_query.SetFieldsData({value, fieldOf(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C"),
                           fieldOf(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D"),
                           fieldOf(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C"),
                           fieldOf(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D")});
    const QString c = column;
    m_query.setUpdateSql({QStringLiteral("UPDATE %1\nSET\n  %2 = :%2,\n  EDIT_NAME = :EDIT_NAME,\n"
                                         "  EDIT_DATE = :EDIT_DATE,\n  CREATE_NAME = :CREATE_NAME,\n"
                                         "  CREATE_DATE = :CREATE_DATE\nWHERE\n  %2 = :OLD_%2")
                              .arg(table, c),
                          QStringLiteral("INSERT INTO %1\n  (%2, EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)\n"
                                         "VALUES\n  (:%2, :EDIT_NAME, :EDIT_DATE, :CREATE_NAME, :CREATE_DATE)")
                              .arg(table, c),
                          QStringLiteral("DELETE FROM %1\nWHERE\n  %2 = :OLD_%2").arg(table, c)});
    TCheckData unique;
    unique.Fields[0] = {c, c, {}, {}, QStringLiteral("C")};
    unique.BaseSql = QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ");
    unique.KeyField = c;
    unique.Message = duplicateMessage();
    unique.Unique = true;
    m_query.SetCheckData({unique});
}

void CodeTableEditor::show(const QString &userName, const QString &today)
{
    m_query.Context.UserName = userName;
    m_query.Context.StampDate = today;
    m_query.SetInsertData({{QStringLiteral("CREATE_NAME"), {}, {}, 0, userName, nullptr, QStringLiteral("A"), {}},
                           {QStringLiteral("CREATE_DATE"), {}, {}, 0, today, nullptr, QStringLiteral("A"), {}}});
    m_query.SetEditData({{QStringLiteral("EDIT_NAME"), userName}, {QStringLiteral("EDIT_DATE"), today}});
    m_query.OpenData();
}

bool CodeTableEditor::searching() const
{
    return !m_query.isEditing();
}

QString CodeTableEditor::allDataStatement() const
{
    return QStringLiteral("SELECT *  FROM ") + m_table + QStringLiteral(" ORDER BY ") + m_column;
}

Outcome CodeTableEditor::search(const QString &text)
{
    if (const Outcome refusal = closeRefusal(); !refusal)
        return refusal;
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    m_query.CloseData();
    m_query.setSql(QStringLiteral("SELECT * FROM ") + m_table + QStringLiteral(" WHERE ") + m_column +
                   QStringLiteral(" LIKE ") + m_db.dialect().likePatternLiteral(pattern) +
                   QStringLiteral(" ORDER BY ") + m_column);
    m_query.OpenData();
    return Outcome::done();
}

Outcome CodeTableEditor::allData()
{
    if (const Outcome refusal = closeRefusal(); !refusal)
        return refusal;
    m_query.CloseData();
    m_query.setSql(allDataStatement());
    m_query.OpenData();
    return Outcome::done();
}

void CodeTableEditor::add()
{
    m_query.AddRecord();
}

void CodeTableEditor::edit()
{
    if (!m_query.isEmpty())
        m_query.EditRecord();
}

void CodeTableEditor::remove()
{
    if (!m_query.isEmpty())
        m_query.DeleteRecord();
}

void CodeTableEditor::save(const QString &text)
{
    if (!m_query.isEditing())
        return;
    m_query.setValue(m_column, text.trimmed());
    m_query.SaveRecord();
}

void CodeTableEditor::cancel()
{
    m_query.CancelRecord();
}

QString CodeTableEditor::currentValue() const
{
    return m_query.text(m_column);
}

Outcome CodeTableEditor::confirm() const
{
    return m_query.isEmpty() ? Outcome::warning(QStringLiteral("必须选择一个记录")) : Outcome::done();
}

Outcome CodeTableEditor::closeRefusal() const
{
    return m_query.isEditing() ? Outcome::warning(QStringLiteral("必须保存或取消新增、修改的数据")) : Outcome::done();
}
