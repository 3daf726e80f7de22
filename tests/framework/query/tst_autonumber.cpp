/*
 * Tests AutoNumber, which finds the largest stored number of one kind (C counter, Y year, M month,
 * D day) and derives the next one from it. statementText checks the SELECT MAX text built from a
 * Request for each dialect spelling. nextValue checks the arithmetic alone, from a given maximum
 * to the next value or to none. The SQLite tests run the whole path through TZBQuery: insert data
 * declared with SetInsertData is filled by AddRecord. When no number can be given, AddRecord
 * throws SilentAbort, records its messages and leaves the rows as they were.
 */
#include "framework/messages/silentabort.h"
#include "framework/query/autonumber.h"
#include "support/attach.h"
#include "support/journalfixture.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Request = AutoNumber::Request;
// Registers TSqlType with the meta-type system so it can be a column in the QTest data tables and
// be read back by QFETCH.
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
    void counterOfAnIntegerColumn();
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
    // Most rows use the standard spelling, SubString(F FROM start FOR length); only the last two
    // rows switch dialect.
    const auto std = TSqlType::urStandard;
    // The conditions that keep to values of the expected form: the whole length, and a counter
    // of digits only.
    const auto form = [](int length, const QString &counter, const char *join = " AND ") {
        // The join defaults to " AND " to follow a prefix or date condition; rows with nothing
        // before it pass " WHERE ". The length covers the whole value (prefix, date and counter),
        // while the digit check covers only the counter; for example, form(5, "SubString(F FROM 2
        // FOR 4)") keeps values such as A0007.
        return QString::fromLatin1(join) +
               QStringLiteral("CHAR_LENGTH(CAST(F AS VARCHAR(40))) = %1 AND TRIM(BOTH '0123456789' FROM CAST(%2 AS "
                              "VARCHAR(40))) = ''")
                   .arg(length)
                   .arg(counter);
    };
    // With no prefix and width 4, the counter fills positions 1 to 4 and is the whole value, so no
    // condition comes before the form checks.
    QTest::newRow("C") << "C"
                       << "" << 4 << "" << std
                       << "SELECT MAX(SubString(F FROM 1 FOR 4)) From T" +
                              form(4, "SubString(F FROM 1 FOR 4)", " WHERE ");
    // The one-character prefix takes position 1, so the counter starts at 2 and the whole length
    // is 1 + 4 = 5.
    QTest::newRow("C prefix") << "C"
                              << "A" << 4 << "" << std
                              << "SELECT MAX(SubString(F FROM 2 FOR 4)) From T WHERE SubString(F FROM 1 FOR 1) = 'A'" +
                                     form(5, "SubString(F FROM 2 FOR 4)");
    // With width 0 the counter has no fixed length, so MAX is taken over the value cast to BIGINT
    // rather than over its text, and a length range replaces the exact length.
    QTest::newRow("C width 0") << "C"
                               << "" << 0 << "" << std
                               << "SELECT MAX(CAST(F AS BIGINT)) From T WHERE CHAR_LENGTH(CAST(F AS VARCHAR(40))) "
                                  "BETWEEN 1 AND 15 AND TRIM(BOTH '0123456789' FROM CAST(F AS VARCHAR(40))) = ''";
    // The prefix shifts the counter to position 2 and adds its length to both ends of the range,
    // giving 2 to 16.
    QTest::newRow("C width 0 prefix")
        << "C"
        << "E" << 0 << "" << std
        << "SELECT MAX(CAST(SubString(F FROM 2 FOR 15) AS BIGINT)) From T WHERE SubString(F FROM 1 FOR 1) = 'E' AND "
           "CHAR_LENGTH(CAST(F AS VARCHAR(40))) BETWEEN 2 AND 16 AND TRIM(BOTH '0123456789' FROM "
           "CAST(SubString(F FROM 2 FOR 15) AS VARCHAR(40))) = ''";
    // The year comes from the first four characters of the day in the request. With width 10 the
    // counter is 10 - 4 = 6 digits long, starting at position 5.
    QTest::newRow("Y") << "Y"
                       << "" << 10 << "" << std
                       << "SELECT MAX(SubString(F FROM 5 FOR 10)) From T WHERE SubString(F FROM 1 FOR 4)= '2007'" +
                              form(10, "SubString(F FROM 5 FOR 6)");
    // A lower-case kind is accepted because statementText upper-cases it. The two-character prefix
    // moves the year to 3..6 and the counter to 7, and the whole length becomes 2 + 10 = 12.
    QTest::newRow("Y prefix") << "y"
                              << "SR" << 10 << "" << std
                              << "SELECT MAX(SubString(F FROM 7 FOR 10)) From T WHERE SubString(F FROM 3 FOR 4)= "
                                 "'2007' AND  SubString(F FROM 1 FOR 2) = 'SR'" +
                                     form(12, "SubString(F FROM 7 FOR 6)");
    // The month value "200703" is six characters, so width 12 leaves a six-digit counter starting
    // at position 7.
    QTest::newRow("M") << "M"
                       << "" << 12 << "" << std
                       << "SELECT MAX(SubString(F FROM 7 FOR 12)) From T WHERE SubString(F FROM 1 FOR 6 )= '200703'" +
                              form(12, "SubString(F FROM 7 FOR 6)");
    QTest::newRow("M prefix") << "M"
                              << "SR" << 12 << "" << std
                              << "SELECT MAX(SubString(F FROM 9 FOR 12)) From T WHERE SubString(F FROM 3 FOR 6)= "
                                 "'200703' AND  SubString(F FROM 1 FOR 2) = 'SR'" +
                                     form(14, "SubString(F FROM 9 FOR 6)");
    // The eight-character day leaves 12 - 8 = 4 counter digits, starting at position 9.
    QTest::newRow("D") << "D"
                       << "" << 12 << "" << std
                       << "SELECT MAX(SubString(F FROM 9 FOR 12)) From T WHERE SubString(F FROM 1 FOR 8)= '20070315'" +
                              form(12, "SubString(F FROM 9 FOR 4)");
    QTest::newRow("D prefix") << "D"
                              << "X" << 12 << "" << std
                              << "SELECT MAX(SubString(F FROM 10 FOR 12)) From T WHERE SubString(F FROM 2 FOR 8)= "
                                 "'20070315' AND  SubString(F FROM 1 FOR 1) = 'X'" +
                                     form(13, "SubString(F FROM 10 FOR 4)");
    // An extra condition is appended after the form checks. When no date or prefix condition
    // exists, the form supplies the WHERE.
    QTest::newRow("extra joined with WHERE")
        << "C"
        << "" << 4 << "MONEY_TYPE_ID = 'G001'" << std
        << "SELECT MAX(SubString(F FROM 1 FOR 4)) From T" + form(4, "SubString(F FROM 1 FOR 4)", " WHERE ") +
               " AND MONEY_TYPE_ID = 'G001'";
    // After a date condition, the extra condition is again joined last with AND.
    QTest::newRow("extra joined with AND")
        << "Y"
        << "" << 10 << "MONEY_TYPE_ID = 'G001'" << std
        << "SELECT MAX(SubString(F FROM 5 FOR 10)) From T WHERE SubString(F FROM 1 FOR 4)= '2007'" +
               form(10, "SubString(F FROM 5 FOR 6)") + " AND MONEY_TYPE_ID = 'G001'";
    // The apostrophe in the prefix is doubled inside the literal. The prefix is still two
    // characters long, so the counter starts at 3 and the whole length is 8.
    QTest::newRow("apostrophe in prefix")
        << "C"
        << "O'" << 6 << "" << std
        << "SELECT MAX(SubString(F FROM 3 FOR 6)) From T WHERE SubString(F FROM 1 FOR 2) = 'O'''" +
               form(8, "SubString(F FROM 3 FOR 6)");
    // The SQL Server spelling passes start and length as comma-separated arguments. The form
    // checks keep the same text in every dialect.
    QTest::newRow("server spelling") << "Y"
                                     << "" << 10 << "" << TSqlType::urSql_Server
                                     << "SELECT MAX(SubString(F,5,10)) From T WHERE SubString(F,1,4)= '2007'" +
                                            form(10, "SubString(F,5,6)");
    // The Access spelling uses MID in both the MAX and the date and prefix conditions.
    QTest::newRow("access spelling")
        << "Y"
        << "P" << 10 << "" << TSqlType::urAccess
        << "SELECT MAX(MID(F,6,10)) From T WHERE MID(F,2,4)= '2007' AND  MID(F,1,1) = 'P'" + form(11, "MID(F,6,6)");
}

void TestAutoNumber::statementText()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(QString, extra);
    QFETCH(TSqlType, type);
    QFETCH(QString, expected);
    // The field order is kind, column F, table T, prefix, width, month, day, extra condition and
    // dialect. The fixed month and day produce the 2007 values in the expected strings.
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
    // The maximum holds only the six-digit counter; 41 + 1 = 42, padded to six digits and placed
    // after the year, gives 2007000042.
    QTest::newRow("the example") << "Y"
                                 << "" << 10 << "000041"
                                 << "2007000042";
    // An empty maximum starts the counter at 1, padded to width 4 after the prefix.
    QTest::newRow("first in an empty table") << "C"
                                             << "A" << 4 << ""
                                             << "A0001";
    // Counter 9 + 1 = 10 is padded to six digits and follows the prefix and the month.
    QTest::newRow("month") << "M"
                           << "SR" << 12 << "000009"
                           << "SR200703000010";
    // Width 0 adds no padding: 17 + 1 gives 18.
    QTest::newRow("width 0") << "C"
                             << "" << 0 << "17"
                             << "18";
    QTest::newRow("width 0, empty table") << "C"
                                          << "" << 0 << ""
                                          << "1";
    // 98 + 1 = 99 still fits in two digits.
    QTest::newRow("last number that fits") << "C"
                                           << "" << 2 << "98"
                                           << "99";
    // A maximum of twenty nines yields no next value.
    QTest::newRow("width 0, no number left") << "C"
                                             << "" << 0 << "99999999999999999999"
                                             << "";
    // 99 + 1 = 100 needs three digits, so the item fails instead of wrapping to 00.
    QTest::newRow("counter would wrap") << "C"
                                        << "" << 2 << "99"
                                        << "";
    // The four-digit year fills the whole width and leaves no digits for the counter.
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
    // The kind is not upper-cased here, and no extra condition is given.
    const Request request{kind.at(0), "F", "T", prefix, width, "200703", "20070315", {}, TSqlType::urStandard};
    // value_or maps "no next value" to an empty string, to match the rows' empty expectation.
    QCOMPARE(AutoNumber::nextValue(request, max).value_or(QString()), expected);
}

void TestAutoNumber::numbersOnSqlite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // 2006000099 fails the year condition, so the maximum counter is 41 and the next number is
    // 2007000042.
    QTest::newRow("the example") << "Y"
                                 << "" << 10 << QStringList{"2007000041", "2006000099"} << "2007000042";
    QTest::newRow("first in an empty table") << "C"
                                             << "A" << 4 << QStringList{} << "A0001";
    // B0100 is larger but fails the prefix condition.
    QTest::newRow("other prefixes ignored") << "C"
                                            << "A" << 4 << QStringList{"A0007", "B0100"} << "A0008";
    // The February number, although larger, fails the month condition.
    QTest::newRow("month with prefix") << "M"
                                       << "SR" << 12 << QStringList{"SR200703000009", "SR200702000500"}
                                       << "SR200703000010";
    // The row dated the day before fails the day condition, so only counter 0003 counts.
    QTest::newRow("day") << "D"
                         << "" << 12 << QStringList{"200703150003", "200703140099"} << "200703150004";
    // The doubled apostrophe must reach SQLite intact for O'0004 to match.
    QTest::newRow("apostrophe prefix") << "C"
                                       << "O'" << 4 << QStringList{"O'0004"} << "O'0005";
    // The largest by value among the numbers of the expected form.
    QTest::newRow("width 0 past nine") << "C"
                                       << "" << 0 << QStringList{"9", "10", "8"} << "11";
    // X99 fails the prefix condition and E1A fails the digit check, leaving 9 and 10; 10 is the
    // larger by value.
    QTest::newRow("width 0, prefix") << "C"
                                     << "E" << 0 << QStringList{"E9", "E10", "X99", "E1A"} << "E11";
    // 200703A fails the length check and 200703ZZZZZZ fails the digit check, so only counter 5 is
    // read.
    QTest::newRow("a number typed by hand")
        << "M"
        << "" << 12 << QStringList{"200703000005", "200703A", "200703ZZZZZZ"} << "200703000006";
    // 200799999999 is twelve characters long, not ten, so the length check leaves it out.
    QTest::newRow("a number of another width") << "Y"
                                               << "" << 10 << QStringList{"2007000041", "200799999999"} << "2007000042";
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
    // Each existing number is written as a journal entry before the query opens, so the MAX
    // statement reads them.
    for (int i = 0; i < existing.size(); ++i)
        JournalFixture::insertEntry(db, QString::number(i), existing.at(i), QStringLiteral("未审核"));
    TZBQuery query;
    JournalFixture::configure(query, false);
    // MONEY_ID is declared as an auto-numbered column with this row's width, kind and prefix;
    // AddRecord fills it.
    query.SetInsertData({{"MONEY_ID", "记录编号", {}, width, {}, nullptr, kind, prefix}});
    query.OpenData();
    query.AddRecord();
    QCOMPARE(query.text("MONEY_ID"), expected);
    // Any recorded message fails the row, and the messages are printed as the failure text.
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
}

// The order of a category among its siblings: an integer column counted without width.
void TestAutoNumber::counterOfAnIntegerColumn()
{
    TestDatabase db;
    RecordingMessages messages;
    // Ids are zero-padded to three digits after G001, for example G001009. Orders 9, 10 and 3
    // differ between text order (9 highest) and value order (10 highest).
    for (int order : {9, 10, 3})
        db->exec(QStringLiteral("INSERT INTO ZB_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, ORDER_ID) "
                                "VALUES (?, 'G001', ?)"),
                 {QStringLiteral("G001%1").arg(order, 3, 10, QLatin1Char('0')), order});
    TZBQuery query;
    attach(query, db.db(), messages);
    query.setTableName("ZB_MONEY_INTO_OUT_TYPE_TABLE");
    // The PRIOR_ID condition is the extra condition of the request, and width 0 selects the BIGINT
    // comparison.
    query.SetInsertData({{"ORDER_ID", "序号", "PRIOR_ID = 'G001'", 0, {}, nullptr, "C", {}}});
    query.OpenData();
    query.AddRecord();
    // 11 shows that the maximum was taken by value (10 + 1), not by text, where 9 would win.
    QCOMPARE(query.value("ORDER_ID").toInt(), 11);
    QVERIFY(messages.texts().isEmpty());
}

void TestAutoNumber::counterThatWouldWrapFailsTheRecord()
{
    TestDatabase db;
    RecordingMessages messages;
    // With prefix A and width 2, the stored A99 leaves the counter at 99, whose successor needs
    // three digits.
    JournalFixture::insertEntry(db, "1", "A99", QStringLiteral("未审核"));
    TZBQuery query;
    JournalFixture::configure(query, false);
    query.SetInsertData({{"MONEY_ID", "记录编号", {}, 2, {}, nullptr, "C", "A"}});
    query.OpenData();
    // AddRecord refuses the record by throwing SilentAbort after reporting its error.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.AddRecord());
    QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"数据插入错误"});
    // The data set returns to browsing instead of staying in insert mode.
    QCOMPARE(query.state(), DataSet::State::Browse);
    // Only the stored entry remains; no half-filled record is kept.
    QCOMPARE(query.recordCount(), 1);
}

void TestAutoNumber::missingTableOrDay_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("warnings");
    // With no table name, no statement can be built, and the query warns about the table.
    QTest::newRow("no table") << ""
                              << "20070315" << QStringList{"Query必须有一个表名"};
    // A day number needs the day value, so an empty one raises its own warning.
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
    // The table name is changed after opening, so only AddRecord meets the missing value.
    query.setTableName(table, true);
    query.Context.DayValue = day;
    // Both rows fail the same way: a warning, then the insert error, then SilentAbort.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, query.AddRecord());
    QCOMPARE(messages.texts(RecordingMessages::Kind::Warning), warnings);
    QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"数据插入错误"});
    // The database starts empty, so zero rows shows that the refused record was not appended.
    QCOMPARE(query.recordCount(), 0);
}

// No widgets are used here, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestAutoNumber)
#include "tst_autonumber.moc"
