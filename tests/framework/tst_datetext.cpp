#include "framework/text/datetext.h"

#include <QTest>

class TestDateText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // Today is 2026-12-11: two-digit years fall in 1956..2055.
        QTest::newRow("iso") << "2007-03-09" << QDate(2007, 3, 9);
        QTest::newRow("slashes, short parts") << " 2007/3/9 " << QDate(2007, 3, 9);
        QTest::newRow("two-digit year, late window") << "55-01-02" << QDate(2055, 1, 2);
        QTest::newRow("two-digit year, early window") << "56-01-02" << QDate(1956, 1, 2);
        QTest::newRow("two-digit 07") << "07-12-31" << QDate(2007, 12, 31);
        QTest::newRow("february 30") << "2007-02-30" << QDate();
        QTest::newRow("leap day") << "2008-02-29" << QDate(2008, 2, 29);
        QTest::newRow("three-digit year") << "207-01-01" << QDate();
        QTest::newRow("garbage") << "yesterday" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(DateText::parse(text, QDate(2026, 12, 11)), expected);
    }
    void formatRoundTrips()
    {
        QCOMPARE(DateText::format(QDate(2007, 3, 9)), QStringLiteral("2007-03-09"));
        QCOMPARE(DateText::format(QDate()), QString());
        QCOMPARE(DateText::parse(DateText::format(QDate(1999, 12, 31))), QDate(1999, 12, 31));
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
