#include "framework/sql/database.h"
#include "money/hierarchy.h"
#include "support/testdatabase.h"

#include <QTest>

#include <limits>

namespace {

void addCategory(TestDatabase &t, const QString &code, const QString &parent, const QString &name)
{
    SqlStatement s("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE(MONEY_TYPE_ID,PRIOR_ID,MONEY_TYPE_NAME) VALUES(");
    t->exec(s.text(code).append(",").text(parent).append(",").text(name).append(")"));
}

void addDepartment(TestDatabase &t, const QString &code, const QString &parent, const QString &name)
{
    SqlStatement s("INSERT INTO SYS_COMPANY_TABLE(COMPANY_ID,PRIOR_ID,COMPANY_NAME) VALUES(");
    t->exec(s.text(code).append(",").text(parent).append(",").text(name).append(")"));
}

} // namespace

class TestHierarchy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The local spelling is the system's text to the blank; SQLite gets substr().
    void prefixConditionsRenderForBothDialects_data()
    {
        QTest::addColumn<SqlStatement>("condition");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("category") << MoneyTypePrefixCondition("001003", 2)
                                  << " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  6) = '001003'"
                                  << " substr(MONEY_TYPE_ID, 1, 6) = '001003'";
        QTest::newRow("category with alias")
            << MoneyTypePrefixCondition("001", 1, "A") << " SUBSTRING(A.MONEY_TYPE_ID FROM 1  FOR  3) = '001'"
            << " substr(A.MONEY_TYPE_ID, 1, 3) = '001'";
        QTest::newRow("level from the code")
            << MoneyTypePrefixConditionOf("001003002") << " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  9) = '001003002'"
            << " substr(MONEY_TYPE_ID, 1, 9) = '001003002'";
        QTest::newRow("department") << CompanyPrefixCondition("002", 1)
                                    << " SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '002'"
                                    << " substr(COMPANY_ID, 1, 3) = '002'";
        QTest::newRow("department with alias")
            << CompanyPrefixCondition("002001", 2, "B") << " SUBSTRING(B.COMPANY_ID FROM  1  FOR  6) = '002001'"
            << " substr(B.COMPANY_ID, 1, 6) = '002001'";
        QTest::newRow("apostrophe in a code stays inside the literal")
            << MoneyTypePrefixCondition("0'1", 1) << " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR  3) = '0''1'"
            << " substr(MONEY_TYPE_ID, 1, 3) = '0''1'";
        QTest::newRow("root has no condition") << MoneyTypePrefixCondition("G001", 0) << ""
                                               << "";
        QTest::newRow("root of departments") << CompanyPrefixCondition("G001", 0, "B") << ""
                                             << "";
        QTest::newRow("empty code") << MoneyTypePrefixConditionOf("") << ""
                                    << "";
        QTest::newRow("negative level") << MoneyTypePrefixCondition("001", -2) << ""
                                        << "";
        QTest::newRow("level beyond any code") << CompanyPrefixCondition("001", std::numeric_limits<int>::max())
                                               << " SUBSTRING(COMPANY_ID FROM 1  FOR  2147483646) = '001'"
                                               << " substr(COMPANY_ID, 1, 2147483646) = '001'";
    }
    void prefixConditionsRenderForBothDialects()
    {
        QFETCH(SqlStatement, condition);
        QTEST(condition.render(SqlDialect::local()), "local");
        QTEST(condition.render(SqlDialect::sqlite()), "sqlite");
    }

    void prefixConditionSelectsTheSubtree()
    {
        TestDatabase t;
        for (const char *code : {"001", "001001", "001001001", "001002", "002", "002001"})
            addCategory(t, code, "x", code);
        SqlStatement s("SELECT COUNT(*) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE A WHERE");
        QSqlQuery q = t->exec(s.append(MoneyTypePrefixCondition("001", 1, "A")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 4);
        q = t->exec(SqlStatement("SELECT COUNT(*) FROM ZB_MONEY_INTO_OUT_TYPE_TABLE WHERE")
                        .append(MoneyTypePrefixConditionOf("001001")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }

    void pathsAndTopCategory()
    {
        TestDatabase t;
        addCategory(t, "001", "G001", "收入");
        addCategory(t, "001001", "001", "拨款");
        addCategory(t, "001001001", "001001", "上级拨款");
        addDepartment(t, "G001", "G002", "本单位");
        addDepartment(t, "001", "G001", "财务部");
        addDepartment(t, "001002", "001", "出纳组");

        QCOMPARE(MoneyTypePath(t.db(), "001001001"), QStringLiteral("收入-拨款-上级拨款"));
        QCOMPARE(MoneyTypePath(t.db(), "001"), QStringLiteral("收入"));
        QCOMPARE(MoneyTypePath(t.db(), "999"), QString());
        QCOMPARE(TopMoneyType(t.db(), "001001001"), QStringLiteral("001"));
        QCOMPARE(TopMoneyType(t.db(), "001"), QStringLiteral("001"));
        QCOMPARE(TopMoneyType(t.db(), "G001"), QString());
        QCOMPARE(TopMoneyType(t.db(), "999"), QString());
        QCOMPARE(CompanyPath(t.db(), "001002"), QStringLiteral("财务部出纳组"));
        QCOMPARE(CompanyPath(t.db(), "G001"), QString());
        QCOMPARE(CompanyPath(t.db(), "404"), QString());
    }

    // A damaged hierarchy ends the climb with the unknown code's result instead of looping.
    void damagedHierarchiesEnd_data()
    {
        QTest::addColumn<QStringList>("rows"); // code, parent, code, parent, ...
        QTest::addColumn<QString>("code");
        QTest::newRow("own parent") << QStringList{"005", "005"} << "005";
        QTest::newRow("loop of two") << QStringList{"005", "006", "006", "005"} << "005";
        QTest::newRow("missing ancestor") << QStringList{"005005", "005"} << "005005";
        QTest::newRow("empty parent") << QStringList{"005", ""} << "005";
        QTest::newRow("below the department root") << QStringList{"005", "G002"} << "005";
        QTest::newRow("five levels") << QStringList{"a", "b", "b", "c", "c", "d", "d", "e", "e", "G001"} << "a";
    }
    void damagedHierarchiesEnd()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, code);
        TestDatabase t;
        for (qsizetype i = 0; i + 1 < rows.size(); i += 2)
            addCategory(t, rows.at(i), rows.at(i + 1), "n" + rows.at(i));
        QCOMPARE(TopMoneyType(t.db(), code), QString());
        QCOMPARE(MoneyTypePath(t.db(), code), QString());
    }
};

QTEST_GUILESS_MAIN(TestHierarchy)
#include "tst_hierarchy.moc"
