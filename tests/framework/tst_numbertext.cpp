#include "framework/system/numbertext.h"

#include <QTest>

class TestNumberText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundText_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Plain rounding works on the decimal value: ties go away from zero.
        QTest::newRow("decimal tie") << 2 << "" << 1.005 << "1.01";
        QTest::newRow("decimal tie 1.235") << 2 << "" << 1.235 << "1.24";
        QTest::newRow("negative tie") << 2 << "" << -1.005 << "-1.01";
        QTest::newRow("below the tie") << 2 << "" << 1.0049 << "1.00";
        QTest::newRow("padded") << 3 << "" << 2.5 << "2.500";
        QTest::newRow("carry into the integer part") << 2 << "" << 9.995 << "10.00";
        QTest::newRow("no decimals for 0") << 0 << "" << 2.5 << "3";
        QTest::newRow("no decimals for 10") << 10 << "" << 2.4 << "2";
        QTest::newRow("nine decimals") << 9 << "" << 0.1 << "0.100000000";
        QTest::newRow("unknown mode rounds plainly") << 2 << "四舍五入" << 1.235 << "1.24";
        QTest::newRow("negative zero has no sign") << 2 << "" << -0.001 << "0.00";
        QTest::newRow("large amount") << 2 << "" << 123456789012.345 << "123456789012.35";
        QTest::newRow("beyond exact integers") << 2 << "" << 1e20 << "100000000000000000000.00";
        QTest::newRow("not a number") << 2 << "" << std::nan("") << "0.00";
        // Modes move the threshold of the first dropped digit.
        QTest::newRow("五舍六入 drops 5") << 2 << "五舍六入" << 1.235 << "1.23";
        QTest::newRow("五舍六入 raises 6") << 2 << "五舍六入" << 1.236 << "1.24";
        QTest::newRow("三舍四入 drops 3") << 1 << "三舍四入" << 1.23 << "1.2";
        QTest::newRow("三舍四入 raises 4") << 1 << "三舍四入" << 1.24 << "1.3";
        QTest::newRow("二舍三入 drops 2") << 1 << "二舍三入" << 1.22 << "1.2";
        QTest::newRow("二舍三入 raises 3") << 1 << "二舍三入" << 1.23 << "1.3";
        QTest::newRow("一舍二入 drops 1") << 1 << "一舍二入" << 1.01 << "1.0";
        QTest::newRow("一舍二入 raises 2") << 1 << "一舍二入" << 1.02 << "1.1";
        QTest::newRow("modes mirror for negatives") << 1 << "三舍四入" << -1.24 << "-1.2";
        QTest::newRow("negative under 五舍六入") << 2 << "五舍六入" << -1.234 << "-1.24";
        QTest::newRow("mode across zero") << 1 << "一舍二入" << -0.02 << "0.0";
        QTest::newRow("mode at the second dropped digit") << 2 << "五舍六入" << 1.2355 << "1.24";
    }
    void roundText()
    {
        QFETCH(int, decimals);
        QFETCH(QString, mode);
        QFETCH(double, value);
        QTEST(RoundText(decimals, mode, value), "text");
    }

    void amountInCapitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("1234.5") << "1234.5"
                                << "壹仟贰佰叁拾肆元伍角整";
        QTest::newRow("10005") << "10005"
                               << "壹万零伍元整";
        QTest::newRow("cents only") << "0.05"
                                    << "零伍分";
        QTest::newRow("jiao only") << "0.5"
                                   << "伍角整";
        QTest::newRow("120") << "120"
                             << "壹佰贰拾元整";
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("unreadable") << "abc"
                                    << "";
        QTest::newRow("ten") << "10"
                             << "壹拾元整";
        QTest::newRow("jiao and fen") << "3.27"
                                      << "叁元贰角柒分";
        QTest::newRow("zero jiao") << "3.07"
                                   << "叁元零柒分";
        QTest::newRow("rounded to cents") << "2.005"
                                          << "贰元零壹分";
        QTest::newRow("yuan sign and separators") << "￥1,000.00"
                                                  << "壹仟元整";
        QTest::newRow("zeros inside a group") << "1001"
                                              << "壹仟零壹元整";
        QTest::newRow("a0c0") << "2030"
                              << "贰仟零叁拾元整";
        QTest::newRow("group 0bc0") << "10120"
                                    << "壹万零壹佰贰拾元整";
        QTest::newRow("group 0b0d") << "10101"
                                    << "壹万零壹佰零壹元整";
        QTest::newRow("group 0b00") << "10500"
                                    << "壹万零伍佰元整";
        QTest::newRow("group 00cd") << "10012"
                                    << "壹万零壹拾贰元整";
        QTest::newRow("empty middle group") << "100000000"
                                            << "壹亿元整";
        QTest::newRow("empty middle, 0b00 last") << "100000500"
                                                 << "壹亿零伍佰元整";
        QTest::newRow("middle group 0bc0") << "101200000"
                                           << "壹亿零壹佰贰拾万元整";
        QTest::newRow("twelve digits") << "999999999999.99"
                                       << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("negative") << "-1234.5"
                                  << "负壹仟贰佰叁拾肆元伍角整";
        QTest::newRow("negative below one yuan") << "-0.5"
                                                 << "负伍角整";
        QTest::newRow("negative zero") << "-0"
                                       << "";
    }
    void amountInCapitals()
    {
        QFETCH(QString, amount);
        const Result<QString> capitals = AmountInCapitals(amount);
        QVERIFY(capitals);
        QTEST(capitals.value(), "capitals");
    }

    void moreThanTwelveDigitsIsRefused()
    {
        const Result<QString> capitals = AmountInCapitals("1000000000000.5");
        QVERIFY(!capitals);
        QCOMPARE(capitals.outcome().box(), Outcome::Box::Warning);
        QCOMPARE(capitals.outcome().message(), QStringLiteral("所处理数据超出范围!"));
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
