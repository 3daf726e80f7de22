#include "framework/messages/conversionerror.h"
#include "framework/messages/errorhandler.h"
#include "framework/sql/database.h"
#include "framework/sql/databaseerror.h"
#include "framework/system/appstate.h"
#include "framework/system/datafunctions.h"
#include "framework/text/datetext.h"
#include "support/recordingmessages.h"
#include "support/testdatabase.h"

#include <QTest>

class TestDataFunctions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readNumberIsLenient_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("yuan sign and separators") << "￥1,234.50" << 1234.5;
        QTest::newRow("text before the yuan sign") << "合计￥ 12" << 12.0;
        QTest::newRow("negative") << "-3.5" << -3.5;
        QTest::newRow("blanks") << "  7  " << 7.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("exponent") << "1e3" << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("only the yuan sign") << "￥" << 0.0;
    }
    void readNumberIsLenient()
    {
        QFETCH(QString, text);
        QTEST(ReadNumber(text), "value");
    }

    void statementsRunAndReadBack()
    {
        TestDatabase t;
        RecordingMessages messages;
        QVERIFY(ExecSql(t.db(), SqlStatement("INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES('a','1')")));
        QVERIFY(!ExecSql(t.db(), SqlStatement("INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES('a','2')")));
        QVERIFY(!ExecSql(t.db(), SqlStatement("THIS IS NOT SQL")));
        QVERIFY(messages.shown.isEmpty()); // failures are reported by the result only

        // Values go in quoted, whatever they hold.
        QVERIFY(ExecSqlFormat(t.db(), "INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES(%1,%2)",
                              {QStringLiteral("O'Brien'); DROP TABLE SYS_ID_TABLE; --"), 12.5}));
        QCOMPARE(t.count("SYS_ID_TABLE"), 2);
        QCOMPARE(ScalarTextFormat(t.db(), "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = %1",
                                  {QStringLiteral("O'Brien'); DROP TABLE SYS_ID_TABLE; --")}),
                 QStringLiteral("12.5"));
        QCOMPARE(FormatSql("WHERE D = %2 AND N = %1", {7, QDate(2007, 3, 9)}).render(SqlDialect::local()),
                 QStringLiteral("WHERE D = '03/09/2007' AND N = 7"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, FormatSql("%1", {1, 2}));
        // A format that does not fit its arguments reaches the user as the format message.
        std::exception_ptr mismatch;
        try {
            ExecSqlFormat(t.db(), "SELECT %1, %2", {1});
        } catch (...) {
            mismatch = std::current_exception();
        }
        QCOMPARE(presentError(mismatch).warning, QStringLiteral("指定的格式与参数类型不匹配!"));

        QCOMPARE(ScalarText(t.db(), SqlStatement("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'none'")),
                 QString());
        QCOMPARE(ScalarNumber(t.db(), SqlStatement("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'a'")), 1.0);
        QCOMPARE(ScalarNumber(t.db(), SqlStatement("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'none'")), 0.0);
        QVERIFY(
            !ScalarValues(t.db(), SqlStatement("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'none'")).isValid());
        QCOMPARE(ScalarValues(t.db(), SqlStatement("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'a'")).toString(),
                 QStringLiteral("1"));
        QCOMPARE(ScalarValues(t.db(), SqlStatement("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'a'")),
                 QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("1")}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ScalarText(t.db(), SqlStatement("SELECT X FROM NO_SUCH_TABLE")));

        QSqlQuery q = OpenSql(t.db(), SqlStatement("SELECT NAME_ID FROM SYS_ID_TABLE ORDER BY NAME_ID"));
        QStringList names;
        while (q.next())
            names.append(q.value(0).toString());
        QCOMPARE(names.size(), 2);
    }

    // Formats write text slots between apostrophes: such a slot is quoted once, by the quoting
    // helper; a text anywhere else inside a literal could end it and is refused. Empty
    // "rendered": the format does not fit its arguments.
    void quotedMarkersTakeValuesSafely_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("rendered");
        const QString breakOut = QStringLiteral("' OR 1=1 --");
        QTest::newRow("break-out in a quoted slot") << "DELETE FROM T WHERE NAME_ID = '%1'" << QVariantList{breakOut}
                                                    << "DELETE FROM T WHERE NAME_ID = ''' OR 1=1 --'";
        QTest::newRow("plain text in a quoted slot unchanged")
            << "WHERE A = '%1' AND B = '%2'" << QVariantList{"G001", "x y"} << "WHERE A = 'G001' AND B = 'x y'";
        QTest::newRow("bare slot quotes text") << "VALUES(%1,%2)" << QVariantList{"O'B", 3} << "VALUES('O''B',3)";
        QTest::newRow("number in a quoted slot") << "WHERE A = '%1'" << QVariantList{5} << "WHERE A = '5'";
        QTest::newRow("date in a quoted slot")
            << "WHERE D >= '%1'" << QVariantList{QDate(2007, 3, 9)} << "WHERE D >= '03/09/2007'";
        QTest::newRow("slot after a closed literal") << "WHERE 'a' = %1" << QVariantList{"b'"} << "WHERE 'a' = 'b'''";
        QTest::newRow("number inside a literal") << "WHERE A LIKE 'G%1%'" << QVariantList{7} << "WHERE A LIKE 'G7%'";
        QTest::newRow("text inside a literal") << "WHERE A LIKE '%1%'" << QVariantList{breakOut} << "";
        QTest::newRow("text after a doubled apostrophe") << "WHERE A = 'it''%1'" << QVariantList{"s"} << "";
        QTest::newRow("text before a doubled apostrophe") << "WHERE A = '%1'''" << QVariantList{"s"} << "";
        QTest::newRow("date inside a literal") << "WHERE D = 'on %1'" << QVariantList{QDate(2007, 3, 9)} << "";
        // An apostrophe in a comment or a quoted name opens no literal for the engine.
        QTest::newRow("quoted slot after an apostrophe in a line comment")
            << "DELETE FROM T -- owner's rows\nWHERE A LIKE 'z%1'" << QVariantList{breakOut} << "";
        QTest::newRow("quoted slot after an apostrophe in a block comment")
            << "DELETE FROM T /* it's */ WHERE A = 'z%1'" << QVariantList{breakOut} << "";
        QTest::newRow("quoted slot after an apostrophe in a quoted name")
            << "WHERE \"it's\" = 1 OR A = '%1'" << QVariantList{breakOut} << "WHERE \"it's\" = 1 OR A = ''' OR 1=1 --'";
        QTest::newRow("text in a block comment") << "WHERE A = 'q' /* %1 */" << QVariantList{"*/ OR 1=1 --"} << "";
        QTest::newRow("text in a line comment") << "WHERE A = 'q' -- %1" << QVariantList{"\nOR 1=1 --"} << "";
        QTest::newRow("text in a bracketed name") << "WHERE [%1] = 1" << QVariantList{breakOut} << "";
        QTest::newRow("number in a comment") << "WHERE A = 1 -- %1\n" << QVariantList{7} << "WHERE A = 1 -- 7\n";
    }
    void quotedMarkersTakeValuesSafely()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, rendered);
        try {
            QCOMPARE(FormatSql(format, arguments).render(SqlDialect::local()), rendered);
        } catch (const ConversionError &e) {
            QCOMPARE(e.kind(), ConversionError::Kind::FormatMismatch);
            QVERIFY2(rendered.isEmpty(), qPrintable(e.message()));
        }
    }

    void quotedSlotCannotWidenADelete()
    {
        TestDatabase t;
        for (const char *name : {"a", "b"})
            t->exec(SqlStatement("INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES(").text(name).append(",'1')"));
        QVERIFY(
            ExecSqlFormat(t.db(), "DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '%1'", {QStringLiteral("' OR 1=1 --")}));
        QCOMPARE(t.count("SYS_ID_TABLE"), 2);
        QVERIFY(ExecSqlFormat(t.db(), "DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '%1'", {QStringLiteral("a")}));
        QCOMPARE(t.count("SYS_ID_TABLE"), 1);
    }

    // Numbers the engine returns as numbers are read and shown in plain decimals, never as
    // "1e+05".
    void scalarsOfNumbers_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("round real") << "100000.0" << 100000.0 << "100000";
        QTest::newRow("large real") << "1.5e15" << 1.5e15 << "1500000000000000";
        QTest::newRow("small real") << "0.00001" << 0.00001 << "0.00001";
        QTest::newRow("real with cents") << "1234.5" << 1234.5 << "1234.5";
        QTest::newRow("negative real") << "-200000.0" << -200000.0 << "-200000";
        QTest::newRow("integer") << "42" << 42.0 << "42";
        QTest::newRow("sum of reals") << "(SELECT SUM(X) FROM (SELECT 60000.5 AS X UNION ALL SELECT 39999.5) S)"
                                      << 100000.0 << "100000";
        QTest::newRow("text with a yuan sign") << "'￥1,000'" << 1000.0 << "￥1,000";
        QTest::newRow("null") << "NULL" << 0.0 << "";
    }
    void scalarsOfNumbers()
    {
        QFETCH(QString, expression);
        TestDatabase t;
        const SqlStatement s("SELECT " + expression);
        QTEST(ScalarNumber(t.db(), s), "number");
        QTEST(ScalarText(t.db(), s), "text");
    }

    void settingsAreWrittenAndRead()
    {
        TestDatabase t;
        RecordingMessages messages;
        QCOMPARE(ReadSetting(t.db(), "收支编号"), QString());
        QVERIFY(!SettingIsYes(t.db(), "收支编号"));
        QStringList seen;
        t->setRecorder(&seen);
        QVERIFY(WriteSetting(t.db(), "收支编号", "是"));
        QVERIFY(WriteSetting(t.db(), "收支编号", "否"));
        t->setRecorder(nullptr);
        QCOMPARE(seen, (QStringList{"SELECT COUNT(AUTO_ID) FROM SYS_ID_TABLE WHERE NAME_ID = '收支编号'",
                                    "INSERT INTO SYS_ID_TABLE(NAME_ID,AUTO_ID) VALUES('收支编号','是')",
                                    "SELECT COUNT(AUTO_ID) FROM SYS_ID_TABLE WHERE NAME_ID = '收支编号'",
                                    "UPDATE SYS_ID_TABLE SET AUTO_ID = '否'  WHERE NAME_ID = '收支编号'"}));
        QCOMPARE(ReadSetting(t.db(), "收支编号"), QStringLiteral("否"));
        QVERIFY(!SettingIsYes(t.db(), "收支编号"));
        QVERIFY(WriteSetting(t.db(), "整页打印", "是"));
        QVERIFY(SettingIsYes(t.db(), "整页打印"));
        QVERIFY(messages.shown.isEmpty());

        t->setFaultInjector([](const QString &sql) { return sql.startsWith("UPDATE"); });
        const Outcome refused = WriteSetting(t.db(), "整页打印", "否");
        t->setFaultInjector({});
        QCOMPARE(refused.box(), Outcome::Box::Warning);
        QCOMPARE(refused.message(), QStringLiteral("参数保存过程发生错误"));
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(ReadSetting(t.db(), "整页打印"), QStringLiteral("是"));
    }

    void numberingMode_data()
    {
        QTest::addColumn<QString>("stored"); // "-" for no row
        QTest::addColumn<int>("mode");
        QTest::newRow("missing row") << "-" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("rounded") << "2.4" << 2;
        QTest::newRow("above the range") << "4" << 1;
        QTest::newRow("below the range") << "-1" << 1;
        QTest::newRow("unreadable reads as 0") << "abc" << 0;
    }
    void numberingMode()
    {
        QFETCH(QString, stored);
        TestDatabase t;
        if (stored != "-")
            QVERIFY(WriteSetting(t.db(), "分类编号", stored));
        AppState state;
        state.NumberingMode = -5;
        QTEST(LoadNumberingMode(t.db(), state), "mode");
        QTEST(state.NumberingMode, "mode");
    }

    void workingDateIsToday()
    {
        AppState state;
        const QDate before = QDate::currentDate();
        LoadWorkingDate(state, nullptr);
        const QDate read = DateText::parse(state.TodayText);
        QVERIFY(read == before || read == QDate::currentDate());
        QCOMPARE(state.TodayText.size(), 10);
    }
};

QTEST_GUILESS_MAIN(TestDataFunctions)
#include "tst_datafunctions.moc"
