#include "framework/text/gbtext.h"

#include <QTest>

class TestGbText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void byteLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("G001") << 4;
        QTest::newRow("chinese") << QStringLiteral("未审核") << 6;
        QTest::newRow("mixed") << QStringLiteral("a中b") << 4;
        QTest::newRow("ten characters fill twenty bytes") << QStringLiteral("一二三四五六七八九十") << 20;
    }
    void byteLength()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(GbText::byteLength(text), bytes);
    }

    void truncated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        QTest::newRow("never splits a character") << QStringLiteral("a中文") << 4 << QStringLiteral("a中");
        QTest::newRow("eleventh character does not fit 20 bytes")
            << QStringLiteral("一二三四五六七八九十百") << 20 << QStringLiteral("一二三四五六七八九十");
        QTest::newRow("surrogate pair kept whole") << QStringLiteral("a😀b") << 2 << QStringLiteral("a");
        QTest::newRow("zero width") << QStringLiteral("abc") << 0 << QString();
        QTest::newRow("negative width") << QStringLiteral("abc") << -5 << QString();
    }
    void truncated()
    {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QString, expected);
        QCOMPARE(GbText::truncated(text, maxBytes), expected);
        QVERIFY(GbText::byteLength(GbText::truncated(text, maxBytes)) <= qMax(0, maxBytes));
    }

    // The width of a text is what truncation keeps of it: every text fits its own byte length
    // and loses its last character at one byte less, also when a surrogate has no partner.
    void lengthAgreesWithTruncation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("mixed") << QStringLiteral("a中b");
        QTest::newRow("surrogate pair") << QStringLiteral("a😀");
        QTest::newRow("lone low surrogate") << QStringLiteral("a") + QChar(0xDC00);
        QTest::newRow("lone high surrogate") << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
        QTest::newRow("low before high") << QString(QChar(0xDC00)) + QChar(0xD83D);
    }
    void lengthAgreesWithTruncation()
    {
        QFETCH(QString, text);
        const int bytes = GbText::byteLength(text);
        QCOMPARE(GbText::truncated(text, bytes), text);
        QVERIFY(GbText::truncated(text, bytes - 1).size() < text.size());
    }

    void encodability()
    {
        QVERIFY(GbText::isEncodable(QStringLiteral("单位收支 ABC 123")));
        QVERIFY(!GbText::isEncodable(QStringLiteral("price €5")));
        QCOMPARE(GbText::firstUnencodable(QStringLiteral("ab€c😀")), QStringLiteral("€"));
        QCOMPARE(GbText::firstUnencodable(QStringLiteral("abc")), QString());
    }

    // What counts as GB2312 and the bytes it becomes. The middle dot and the dash are typed as
    // U+00B7 and U+2014 by Chinese input methods (their GBK spelling) and are GB2312's cells
    // A1A4 and A1AA; characters outside GB2312 are refused and written as '?', never as bytes
    // that read back as another character.
    void charactersAndTheirBytes_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("bytes"); // empty: not in GB2312
        QTest::newRow("hanzi") << QStringLiteral("啊") << QByteArray("\xb0\xa1");
        QTest::newRow("middle dot") << QStringLiteral("\u00b7") << QByteArray("\xa1\xa4");
        QTest::newRow("katakana middle dot") << QStringLiteral("\u30fb") << QByteArray("\xa1\xa4");
        QTest::newRow("em dash") << QStringLiteral("\u2014") << QByteArray("\xa1\xaa");
        QTest::newRow("full-width yuan") << QStringLiteral("\uffe5") << QByteArray("\xa3\xa4");
        QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\xa2\xd9");
        QTest::newRow("GBK only hanzi") << QStringLiteral("镕") << QByteArray();
        QTest::newRow("ideographic zero") << QStringLiteral("〇") << QByteArray();
        QTest::newRow("private use") << QStringLiteral("\ue000") << QByteArray();
        QTest::newRow("euro") << QStringLiteral("€") << QByteArray();
    }
    void charactersAndTheirBytes()
    {
        QFETCH(QString, character);
        QFETCH(QByteArray, bytes);
        QCOMPARE(GbText::isEncodable(character), !bytes.isEmpty());
        QCOMPARE(GbText::firstUnencodable("a" + character), bytes.isEmpty() ? character : QString());
        QCOMPARE(GbText::encode("a" + character + "b"), "a" + (bytes.isEmpty() ? QByteArray("?") : bytes) + "b");
        if (!bytes.isEmpty())
            QCOMPARE(GbText::encode(GbText::decode(bytes)), bytes);
    }

    void nameWithMiddleDotSurvivesRoundTrip()
    {
        const QString name = QStringLiteral("约翰\u00b7史密斯\u2014账款");
        QVERIFY(GbText::isEncodable(name));
        QCOMPARE(GbText::decode(GbText::encode(name)), name);
    }

    void roundTripKeepsBytes()
    {
        const QString text = QStringLiteral("账款类别G001");
        const QByteArray bytes = GbText::encode(text);
        QCOMPARE(bytes.size(), 12);
        QCOMPARE(bytes.left(2), QByteArray("\xd5\xcb"));
        QCOMPARE(GbText::decode(bytes), text);
        QCOMPARE(GbText::encode(QStringLiteral("a€b")), QByteArray("a?b"));
    }
};

QTEST_GUILESS_MAIN(TestGbText)
#include "tst_gbtext.moc"
