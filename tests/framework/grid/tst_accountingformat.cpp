#include "framework/grid/accountingformat.h"

#include <QTest>

#include <cmath>

using AccountingFormat::Line;

class TestAccountingFormat : public QObject
{
    Q_OBJECT
private slots:
    void digitsInBoxes_data();
    void digitsInBoxes();
    void linesBetweenBoxes();
};

void TestAccountingFormat::digitsInBoxes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("boxes");
    // The boxes from the left edge to the right, "." for an empty box.
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("plainText"); // shown instead of the boxes when they are too few
    QTest::newRow("amount") << QVariant(1234.5) << 8 << "..123450" << false << "";
    QTest::newRow("rounded half away from zero") << QVariant(1.005) << 4 << ".101" << false << "";
    QTest::newRow("zero") << QVariant(0.0) << 4 << ".000" << false << "";
    QTest::newRow("negative") << QVariant(-12.3) << 6 << ".-1230" << true << "";
    QTest::newRow("negative rounding to zero") << QVariant(-0.001) << 4 << ".000" << false << "";
    QTest::newRow("exactly fills") << QVariant(9999.99) << 6 << "999999" << false << "";
    QTest::newRow("more digits than boxes") << QVariant(123456.78) << 6 << "......" << false << "123456.78";
    QTest::newRow("sign does not fit") << QVariant(-9999.99) << 6 << "......" << true << "-9999.99";
    QTest::newRow("text read leniently") << QVariant("￥1,234.56") << 7 << ".123456" << false << "";
    QTest::newRow("empty text") << QVariant("") << 4 << "...." << false << "";
    QTest::newRow("null") << QVariant() << 4 << "...." << false << "";
    // Not an amount at all: nothing rather than a zero that looks like one.
    QTest::newRow("not a number") << QVariant(std::nan("")) << 4 << "...." << false << "";
    QTest::newRow("infinite") << QVariant(-HUGE_VAL) << 4 << "...." << false << "";
}

void TestAccountingFormat::digitsInBoxes()
{
    QFETCH(QVariant, value);
    QFETCH(int, boxes);
    QFETCH(QString, drawn);
    QFETCH(bool, negative);
    QFETCH(QString, plainText);
    const AccountingFormat::Layout l = AccountingFormat::layout(value, boxes);
    QString boxesShown(boxes, '.');
    for (int box = 1; box <= l.characters.size(); ++box)
        boxesShown[boxes - box] = l.characters.at(box - 1);
    QCOMPARE(boxesShown, drawn);
    QCOMPARE(l.negative, negative);
    QCOMPARE(l.overflow ? l.text : QString(), plainText);
}

void TestAccountingFormat::linesBetweenBoxes()
{
    QString lines;
    for (int box = 1; box <= 21; ++box)
        lines += AccountingFormat::lineRightOf(box) == Line::Red     ? 'r'
                 : AccountingFormat::lineRightOf(box) == Line::Green ? 'g'
                                                                     : '-';
    // Box 1 is the fen at the right edge, box 3 the yuan.
    QCOMPARE(lines, "g-r--g--g--g--g--g---");
}

QTEST_GUILESS_MAIN(TestAccountingFormat)
#include "tst_accountingformat.moc"
