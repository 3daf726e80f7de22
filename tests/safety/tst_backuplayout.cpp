#include "archivetestkit.h"
#include "framework/text/gbtext.h"
#include "safety/backupformat.h"
#include "safety/tzbbackupfile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace ArchiveTestKit;

// Archives compared byte for byte with archives assembled by hand from the layout.
class TestBackupLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    const QDateTime m_when{QDate(2024, 3, 5), QTime(14, 30, 20)};
    const QByteArray m_whenDos = le32(0x586573CA);

    // Backs up the directory into a buffer; the archive's bytes.
    QByteArray archiveOf(const QString &dir, TZBBackupFile::TCompressionLevel level = TZBBackupFile::clFastest,
                         const QString &title = QString())
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TZBBackupFile backup;
        backup.setStream(&buffer);
        backup.setCompressionLevel(level);
        backup.setBackupTitle(title);
        [&] { QVERIFY(backup.backup(dir, TZBBackupFile::kStreamName, true)); }();
        return buffer.data();
    }

    QString freshDir(const QString &name)
    {
        const QString dir = m_tmp.filePath(name);
        QDir().mkpath(dir);
        return dir;
    }

    static QByteArray member(const QString &path, const QByteArray &dos, const QByteArray &chunks)
    {
        const QByteArray name = stored(path);
        return le32(qint32(name.size())) + name + dos + QByteArray("EC2\0", 4) + chunks + le32(0);
    }

private Q_SLOTS:
    void emptyArchive() { QCOMPARE(archiveOf(freshDir("empty")), le32(0) + le32(0) + le32(0) + le32(0)); }

    void titleInGb2312()
    {
        const QByteArray title = hex("b1b8b7dd"); // 备份
        QCOMPARE(archiveOf(freshDir("titled"), TZBBackupFile::clFastest, QStringLiteral("备份")),
                 le32(4) + title + le32(0) + le32(0) + le32(0));
    }

    void emptyMember()
    {
        const QString dir = freshDir("emptymember");
        QVERIFY(writeFile(dir + "/Empty.TXT", QByteArray(), m_when));
        QCOMPARE(archiveOf(dir), le32(0) + le32(0) + le32(1) + member(dir + "/Empty.TXT", m_whenDos, {}) + le32(0));
    }

    void oneByteMemberAtLevelOne()
    {
        const QString dir = freshDir("onebyte");
        QVERIFY(writeFile(dir + "/a", "A", m_when));
        // zlib header 78 01, one fixed-Huffman block holding 'A', Adler-32 00420042.
        const QByteArray chunk = le32(9) + hex("780173040000420042");
        QCOMPARE(archiveOf(dir), le32(0) + le32(1) + le32(1) + member(dir + "/a", m_whenDos, chunk) + le32(0));
    }

    void storedChunks()
    {
        // At level 0 a full piece grows by the stored-block framing, so it is kept raw; the short
        // last piece fits and becomes a zlib stream of stored blocks.
        const QString dir = freshDir("stored");
        const QByteArray data = textBytes(16384 + 3);
        QVERIFY(writeFile(dir + "/x", data, m_when));
        const QByteArray tail =
            hex("7801010300fcff") + data.right(3) + le32(qToBigEndian(qint32(adler(data.right(3)))));
        const QByteArray chunks = le32(-16384) + data.left(16384) + le32(qint32(tail.size())) + tail;
        QCOMPARE(archiveOf(dir, TZBBackupFile::clNone),
                 le32(0) + le32(16387) + le32(1) + member(dir + "/x", m_whenDos, chunks) + le32(0));
    }

    void pieceSplit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lengths");
        // Random pieces do not compress and are stored (negative lengths); one random byte
        // still fits a 9-byte zlib stream.
        QTest::newRow("16383") << 16383 << QList<int>{-16383};
        QTest::newRow("16384") << 16384 << QList<int>{-16384};
        QTest::newRow("16385") << 16385 << QList<int>{-16384, 9};
        QTest::newRow("32768: exactly two chunks") << 32768 << QList<int>{-16384, -16384};
    }
    void pieceSplit()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lengths);
        const QString dir = freshDir(QStringLiteral("split%1").arg(size));
        QVERIFY(writeFile(dir + "/r", randomBytes(size), m_when));
        const QByteArray bytes = archiveOf(dir);
        qsizetype at = 16 + stored(dir + "/r").size() + 8;
        QCOMPARE(bytes.mid(at - 4, 4), QByteArray("EC2\0", 4));
        for (int length : lengths) {
            QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + at), length);
            at += 4 + qAbs(length);
        }
        QCOMPARE(bytes.mid(at), le32(0) + le32(0));
    }

    void namesKeepTheirGbBytes()
    {
        const QString dir = freshDir(QStringLiteral("数据"));
        QVERIFY(writeFile(dir + QStringLiteral("/账本AB.DB"), "x", m_when));
        const QByteArray bytes = archiveOf(dir);
        const QByteArray expected = stored(m_tmp.path()) + "/" + hex("cafdbedd") + "/" + hex("d5cbb1be") + "ab.db";
        QCOMPARE(bytes.mid(16, expected.size()), expected);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 12), qint32(expected.size()));
    }

    void dosDateTime_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<quint32>("packed");
        QTest::addColumn<QDateTime>("back");
        const QDateTime t(QDate(2024, 3, 5), QTime(14, 30, 21));
        QTest::newRow("odd seconds halve") << t << 0x586573CAu << t.addSecs(-1);
        QTest::newRow("1980 is the first year")
            << QDateTime(QDate(1980, 1, 1), QTime(0, 0)) << 0x00210000u << QDateTime(QDate(1980, 1, 1), QTime(0, 0));
        QTest::newRow("earlier dates clamp")
            << QDateTime(QDate(1970, 6, 1), QTime(8, 0)) << 0x00210000u << QDateTime(QDate(1980, 1, 1), QTime(0, 0));
        QTest::newRow("last second") << QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)) << 0xFF9FBF7Du
                                     << QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58));
    }
    void dosDateTime()
    {
        QFETCH(QDateTime, local);
        QFETCH(quint32, packed);
        QFETCH(QDateTime, back);
        QCOMPARE(quint32(BackupFormat::toDosDateTime(local)), packed);
        QCOMPARE(BackupFormat::fromDosDateTime(qint32(packed)), back);
    }

    void impossibleDosDatesAreInvalid()
    {
        QVERIFY(!BackupFormat::fromDosDateTime(0).isValid());                           // month 0, day 0
        QVERIFY(!BackupFormat::fromDosDateTime(qint32(0x586573CA | 0xF800)).isValid()); // hour 31
    }

    void volumeNames_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("volume");
        QTest::newRow("extension replaced") << "/b/x.bak" << 2 << "/b/x.002";
        QTest::newRow("three digits") << "/b/x.bak" << 123 << "/b/x.123";
        QTest::newRow("no extension") << "/b.d/x" << 3 << "/b.d/x.003";
        QTest::newRow("hidden file") << "/b/.x" << 2 << "/b/.x.002";
    }
    void volumeNames()
    {
        QFETCH(QString, archive);
        QFETCH(int, number);
        QFETCH(QString, volume);
        QCOMPARE(BackupFormat::volumeName(archive, number), volume);
        QCOMPARE(BackupFormat::volumeRecord(number).size(), 12);
    }

    void safeFileNames_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("last component") << QByteArray("/data/x/ledger.db") << "ledger.db";
        QTest::newRow("backslash separator") << QByteArray("c:\\data\\ledger.db") << "ledger.db";
        QTest::newRow("mixed separators") << QByteArray("a\\b/c") << "c";
        QTest::newRow("GB2312 bytes") << hex("d5cbb1be2e6462") << QStringLiteral("账本.db");
        QTest::newRow("dot dot") << QByteArray("/x/..") << QString();
        QTest::newRow("dot") << QByteArray("x\\.") << QString();
        QTest::newRow("trailing separator") << QByteArray("/x/") << QString();
        QTest::newRow("control byte") << QByteArray("/x/a\nb") << QString();
        QTest::newRow("delete byte") << QByteArray("/x/a\x7f") << QString();
        QTest::newRow("256 bytes") << QByteArray(256, 'a') << QString();
        QTest::newRow("255 bytes") << QByteArray(255, 'a') << QString(255, QLatin1Char('a'));
    }
    void safeFileNames()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, name);
        QCOMPARE(BackupFormat::safeFileName(stored), name);
    }

    void restorePercent_data()
    {
        const qint32 saturated = std::numeric_limits<qint32>::max();
        const qint64 gib = 1LL << 30;
        QTest::addColumn<qint32>("total");
        QTest::addColumn<qint64>("decoded");
        QTest::addColumn<qint64>("read");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("percent");
        QTest::newRow("exact total") << 1000 << qint64(405) << qint64(10) << qint64(300) << 40;
        QTest::newRow("exact total, all decoded") << 1000 << qint64(1000) << qint64(300) << qint64(300) << 100;
        QTest::newRow("empty archive") << 0 << qint64(0) << qint64(0) << qint64(16) << 0;
        // 3 GiB of members in a 2 GiB archive: two thirds decoded, half the archive read.
        QTest::newRow("saturated, by archive bytes") << saturated << 2 * gib << gib << 2 * gib << 50;
        QTest::newRow("saturated, all read before the end") << saturated << 3 * gib << 2 * gib << 2 * gib << 99;
        QTest::newRow("saturated, size unknown") << saturated << 3 * gib << gib << qint64(0) << 99;
        QTest::newRow("saturated, size unknown, early") << saturated << gib << gib << qint64(0) << 50;
    }
    void restorePercent()
    {
        QFETCH(qint32, total);
        QFETCH(qint64, decoded);
        QFETCH(qint64, read);
        QFETCH(qint64, size);
        QFETCH(int, percent);
        QCOMPARE(BackupFormat::restorePercent(total, decoded, read, size), percent);
    }

private:
    static quint32 adler(const QByteArray &data)
    {
        quint32 a = 1, b = 0;
        for (char c : data) {
            a = (a + uchar(c)) % 65521;
            b = (b + a) % 65521;
        }
        return b << 16 | a;
    }
};

QTEST_GUILESS_MAIN(TestBackupLayout)
#include "tst_backuplayout.moc"
