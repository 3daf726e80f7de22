#include "support/codetablefixture.h"

#include "support/testdatabase.h"

namespace CodeTableFixture {

void configure(TZBQuery &query)
{
    query.setTableName(table);
    TFieldsData code;
    code.FieldName = field;
    code.DisplayName = QStringLiteral("代码");
    code.ValueKind = QStringLiteral("C");
    code.Required = true;
    query.SetFieldsData({code});
    query.SetInsertData({{QStringLiteral("CREATE_NAME"),
                          QStringLiteral("建档人员"),
                          {},
                          0,
                          QStringLiteral("张三"),
                          nullptr,
                          QStringLiteral("A"),
                          {}}});
}

void insert(TestDatabase &db, const QStringList &values)
{
    for (const QString &value : values)
        db->exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + field +
                     QStringLiteral(", EDIT_NAME, CREATE_NAME) VALUES (?, '', '')"),
                 {value});
}

} // namespace CodeTableFixture
