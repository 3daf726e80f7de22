#include "framework/messages/silentabort.h"
#include "framework/query/autonumber.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Request = AutoNumber::Request;
Q_DECLARE_METATYPE(TSqlType)

class TestAutoNumber : public QObject
{
    Q_OBJECT
private slots:
    void statementText_data();
    void statementText();
    void nextValue_data();
    void nextValue();
    void numbersOnSqlite_data();
    void numbersOnSqlite();
    void counterThatWouldWrapFailsTheRecord();
    void missingTableOrDay_data();
    void missingTableOrDay();
};

void TestAutoNumber::statementText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<TSqlType>("type");
    QTest::addColumn<QString>("expected");
    const auto std = TSqlType::urStandard;
    QTest::newRow("C") << "C"
                       << "" << 4 << "" << std << "SELECT MAX(SubString(F FROM 1 FOR 4)) From T";
    QTest::newRow("C prefix") << "C"
                              << "A" << 4 << "" << std
                              << "SELECT MAX(SubString(F FROM 2 FOR 4)) From T WHERE SubString(F FROM 1 FOR 1) = 'A'";
    QTest::newRow("C width 0") << "C"
                               << "" << 0 << "" << std << "SELECT MAX(F) From T";
    QTest::newRow("Y") << "Y"
                       << "" << 10 << "" << std
                       << "SELECT MAX(SubString(F FROM 5 FOR 10)) From T WHERE SubString(F FROM 1 FOR 4)= '2007'";
    QTest::newRow("Y prefix") << "y"
                              << "SR" << 10 << "" << std
                              << "SELECT MAX(SubString(F FROM 7 FOR 10)) From T WHERE SubString(F FROM 3 FOR 4)= "
                                 "'2007' AND  SubString(F FROM 1 FOR 2) = 'SR'";
    QTest::newRow("M") << "M"
                       << "" << 12 << "" << std
                       << "SELECT MAX(SubString(F FROM 7 FOR 12)) From T WHERE SubString(F FROM 1 FOR 6 )= '200703'";
    QTest::newRow("M prefix") << "M"
                              << "SR" << 12 << "" << std
                              << "SELECT MAX(SubString(F FROM 9 FOR 12)) From T WHERE SubString(F FROM 3 FOR 6)= "
                                 "'200703' AND  SubString(F FROM 1 FOR 2) = 'SR'";
    QTest::newRow("D") << "D"
                       << "" << 12 << "" << std
                       << "SELECT MAX(SubString(F FROM 9 FOR 12)) From T WHERE SubString(F FROM 1 FOR 8)= '20070315'";
    QTest::newRow("D prefix") << "D"
                              << "X" << 12 << "" << std
                              << "SELECT MAX(SubString(F FROM 10 FOR 12)) From T WHERE SubString(F FROM 2 FOR 8)= "
                                 "'20070315' AND  SubString(F FROM 1 FOR 1) = 'X'";
    QTest::newRow("extra joined with WHERE")
        << "C"
        << "" << 4 << "MONEY_TYPE_ID = 'G001'" << std
        << "SELECT MAX(SubString(F FROM 1 FOR 4)) From T WHERE MONEY_TYPE_ID = 'G001'";
    QTest::newRow("extra joined with AND")
        << "Y"
        << "" << 10 << "MONEY_TYPE_ID = 'G001'" << std
        << "SELECT MAX(SubString(F FROM 5 FOR 10)) From T WHERE SubString(F FROM 1 FOR 4)= '2007' AND "
           "MONEY_TYPE_ID = 'G001'";
    QTest::newRow("apostrophe in prefix")
        << "C"
        << "O'" << 6 << "" << std
        << "SELECT MAX(SubString(F FROM 3 FOR 6)) From T WHERE SubString(F FROM 1 FOR 2) = 'O'''";
    QTest::newRow("server spelling") << "Y"
                                     << "" << 10 << "" << TSqlType::urSql_Server
                                     << "SELECT MAX(SubString(F,5,10)) From T WHERE SubString(F,1,4)= '2007'";
    QTest::newRow("access spelling") << "Y"
                                     << "P" << 10 << "" << TSqlType::urAccess
                                     << "SELECT MAX(MID(F,6,10)) From T WHERE MID(F,2,4)= '2007' AND  MID(F,1,1) = 'P'";
}

void TestAutoNumber::statementText()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(QString, extra);
    QFETCH(TSqlType, type);
    QFETCH(QString, expected);
    const Request request{kind.at(0).toUpper(), "F", "T", prefix, width, "200703", "20070315", extra, type};
    QCOMPARE(AutoNumber::statement(request).render(SqlDialect::local()), expected);
}

void TestAutoNumber::nextValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("expected"); // empty: the item fails
    QTest::newRow("the example") << "Y"
                                 << "" << 10 << "000041"
                                 << "2007000042";
    QTest::newRow("first in an empty table") << "C"
                                             << "A" << 4 << ""
                                             << "A0001";
    QTest::newRow("month") << "M"
                           << "SR" << 12 << "000009"
                           << "SR200703000010";
    QTest::newRow("width 0") << "C"
                             << "" << 0 << "17"
                             << "18";
    QTest::newRow("width 0, empty table") << "C"
                                          << "" << 0 << ""
                                          << "1";
    QTest::newRow("last number that fits") << "C"
                                           << "" << 2 << "98"
                                           << "99";
    QTest::newRow("width 0, no number left") << "C"
                                             << "" << 0 << "99999999999999999999"
                                             << "";
    QTest::newRow("counter would wrap") << "C"
                                        << "" << 2 << "99"
                                        << "";
    QTest::newRow("no room for digits") << "Y"
                                        << "" << 4 << ""
                                        << "";
}

void TestAutoNumber::nextValue()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(QString, max);
    QFETCH(QString, expected);
    const Request request{kind.at(0), "F", "T", prefix, width, "200703", "20070315", {}, TSqlType::urStandard};
    QCOMPARE(AutoNumber::nextValue(request, max).value_or(QString()), expected);
}

void TestAutoNumber::numbersOnSqlite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the example") << "Y"
                                 << "" << 10 << QStringList{"2007000041", "2006000099"} << "2007000042";
    QTest::newRow("first in an empty table") << "C"
                                             << "A" << 4 << QStringList{} << "A0001";
    QTest::newRow("other prefixes ignored") << "C"
                                            << "A" << 4 << QStringList{"A0007", "B0100"} << "A0008";
    QTest::newRow("month with prefix") << "M"
                                       << "SR" << 12 << QStringList{"SR200703000009", "SR200702000500"}
                                       << "SR200703000010";
    QTest::newRow("day") << "D"
                         << "" << 12 << QStringList{"200703150003", "200703140099"} << "200703150004";
    QTest::newRow("apostrophe prefix") << "C"
                                       << "O'" << 4 << QStringList{"O'0004"} << "O'0005";
}

void TestAutoNumber::numbersOnSqlite()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    TestDatabase db;
    RecordingMessages messages;
    for (int i = 0; i < existing.size(); ++i)
        JournalFixture::insertEntry(db, QString::number(i), existing.at(i), QStringLiteral("未审核"));
    TZBQuery query;
    JournalFixture::configure(query, false);
    query.SetInsertData({{"MONEY_ID", "记录编号", {}, width, {}, nullptr, kind, prefix}});
    query.OpenData();
    query.AddRecord();
    QCOMPARE(query.text("MONEY_ID"), expected);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

void TestAutoNumber::counterThatWouldWrapFailsTheRecord()
{
    TestDatabase db;
    RecordingMessages messages;
    JournalFixture::insertEntry(db, "1", "A99", QStringLiteral("未审核"));
    TZBQuery query;
    JournalFixture::configure(query, false);
    query.SetInsertData({{"MONEY_ID", "记录编号", {}, 2, {}, nullptr, "C", "A"}});
    query.OpenData();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.AddRecord());
    QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"数据插入错误"});
    QCOMPARE(query.state(), DataSet::State::Browse);
    QCOMPARE(query.recordCount(), 1);
}

void TestAutoNumber::missingTableOrDay_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("no table") << ""
                              << "20070315" << QStringList{"Query必须有一个表名"};
    QTest::newRow("no day") << "ZB_INTO_OUT_MONEY_TABLE"
                            << "" << QStringList{"没有Day值"};
}

void TestAutoNumber::missingTableOrDay()
{
    QFETCH(QString, table);
    QFETCH(QString, day);
    QFETCH(QStringList, warnings);
    TestDatabase db;
    RecordingMessages messages;
    TZBQuery query;
    JournalFixture::configure(query, false);
    query.SetInsertData({{"MONEY_ID", "记录编号", {}, 12, {}, nullptr, "D", {}}});
    query.OpenData();
    query.setTableName(table, true);
    query.DayValue = day;
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.AddRecord());
    QCOMPARE(messages.texts(RecordingMessages::Kind::Warning), warnings);
    QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"数据插入错误"});
    QCOMPARE(query.recordCount(), 0);
}

QTEST_GUILESS_MAIN(TestAutoNumber)
#include "tst_autonumber.moc"
