#include "framework/text/textfunctions.h"

#include <QTest>

class TestTextFunctions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void zeroPad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("padded");
        QTest::newRow("42 to six") << "42" << 6 << "000042";
        QTest::newRow("exact") << "123" << 3 << "123";
        QTest::newRow("longer text keeps its end") << "12345" << 3 << "345";
        QTest::newRow("wider than the zeros") << "7" << 12 << "0000000007";
        QTest::newRow("zero width") << "7" << 0 << "";
    }
    void zeroPad()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QTEST(ZeroPad(text, width), "padded");
    }

    void nthField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::newRow("first") << "a|b|c" << 0 << "a";
        QTest::newRow("middle") << "a|b|c" << 1 << "b";
        QTest::newRow("beyond") << "a|b|c" << 3 << "";
        QTest::newRow("empty piece") << "a||c" << 1 << "";
        QTest::newRow("last") << "a|b|c" << -1 << "c";
        QTest::newRow("no separator, -1") << "abc" << -1 << "abc";
        QTest::newRow("no separator, 1") << "abc" << 1 << "";
    }
    void nthField()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QTEST(NthField(text, "|", n), "field");
    }

    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("wrapped");
        QTest::newRow("ascii") << "abcdefg" << 3 << "abc\r\ndef\r\ng";
        QTest::newRow("exact lines get no trailing break") << "abcdef" << 3 << "abc\r\ndef";
        QTest::newRow("chinese fits") << "收支台账" << 4 << "收支\r\n台账";
        QTest::newRow("break moved one byte back") << "a收支" << 2 << "a\r\n收\r\n支";
        QTest::newRow("mixed") << "ab收c" << 3 << "ab\r\n收c";
        QTest::newRow("character wider than a line") << "收a" << 1 << "收\r\na";
        QTest::newRow("line feed starts a line") << "ab\ncd" << 3 << "ab\ncd";
        QTest::newRow("existing line break at the width") << "ab\r\ncd" << 2 << "ab\r\ncd";
        QTest::newRow("empty text") << "" << 3 << "";
        QTest::newRow("no width") << "abc" << 0 << "abc";
    }
    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QTEST(WrapText(text, width), "wrapped");
    }

    void trimBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blanks around") << "  A01 "
                                       << "A01";
        QTest::newRow("blanks inside stay") << " 会 计 "
                                            << "会 计";
        QTest::newRow("tabs and line ends") << "\t\r\nx\n"
                                            << "x";
        QTest::newRow("ideographic space is text") << "\u3000会计\u3000"
                                                   << "\u3000会计\u3000";
        QTest::newRow("only blanks") << "   "
                                     << "";
    }
    void trimBlanks()
    {
        QFETCH(QString, text);
        QTEST(TrimBlanks(text), "trimmed");
    }

    void minAndMax()
    {
        QCOMPARE(MaxOf(3, -4), 3);
        QCOMPARE(MinOf(3, -4), -4);
    }
};

QTEST_GUILESS_MAIN(TestTextFunctions)
#include "tst_textfunctions.moc"
