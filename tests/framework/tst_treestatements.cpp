#include "framework/system/treestatements.h"
#include "support/testdatabase.h"

#include <QTest>

class TestTreeStatements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The code as each quoting mode writes it; a code that is no number is quoted even in the
    // bare mode, so that it cannot become statement text.
    void quotingModes_data()
    {
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("statement");
        const QString base = "SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ";
        QTest::newRow("C quotes") << "C"
                                  << "001" << base + "'001'  ORDER BY ORDER_ID";
        QTest::newRow("C doubles an apostrophe") << "C"
                                                 << "0'1" << base + "'0''1'  ORDER BY ORDER_ID";
        QTest::newRow("bare number") << "N"
                                     << "42" << base + "42  ORDER BY ORDER_ID";
        QTest::newRow("bare mode, code no number") << "N"
                                                   << "1 OR 1=1" << base + "'1 OR 1=1'  ORDER BY ORDER_ID";
        QTest::newRow("no code") << ""
                                 << "001" << base + "  ORDER BY ORDER_ID";
    }
    void quotingModes()
    {
        QFETCH(QString, quote);
        QFETCH(QString, code);
        TreeStatements s;
        s.SetStatements(0, "SELECT COMPANY_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ", 0, {}, quote,
                        " ORDER BY ORDER_ID");
        QTEST(s.childrenStatement(code).render(SqlDialect::local()), "statement");
    }

    void captions_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("name as it is") << 0 << ""
                                       << "财务部"
                                       << "财务部";
        QTest::newRow("padded") << 4 << ""
                                << "7"
                                << "0007";
        QTest::newRow("padded keeps the last digits") << 2 << ""
                                                      << "1234"
                                                      << "34";
        QTest::newRow("with a suffix") << 3 << "月"
                                       << "12"
                                       << "012月";
    }
    void captions()
    {
        QFETCH(int, digits);
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        TreeStatements s;
        s.SetStatements(0, "SELECT", digits, suffix, "C", {});
        QTEST(s.caption(name), "caption");
    }

    // The expand mark: counted in modes C and bare, always in mode A, never without a count.
    void expandMarks()
    {
        TestDatabase t;
        t->exec("INSERT INTO SYS_COMPANY_TABLE(COMPANY_ID,PRIOR_ID,ORDER_ID) VALUES('001001','001',1)");
        TreeStatements s;
        QVERIFY(!s.showsExpandMark(t.db(), "001"));
        s.SetStatements(1, "SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ", 0, {}, "C", {});
        QVERIFY(s.showsExpandMark(t.db(), "001"));
        QVERIFY(!s.showsExpandMark(t.db(), "002"));
        s.SetStatements(1, "SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ", 0, {}, "A", {});
        QVERIFY(s.showsExpandMark(t.db(), "002"));
    }
};

QTEST_GUILESS_MAIN(TestTreeStatements)
#include "tst_treestatements.moc"
