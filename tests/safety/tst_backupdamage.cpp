#include "archivetestkit.h"
#include "safety/archiveinspector.h"
#include "safety/backuparchiveerror.h"
#include "safety/tzbbackupfile.h"
#include "support/recordingmessages.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace ArchiveTestKit;

namespace {

// An archive assembled record by record.
struct Arc
{
    QByteArray b;
    Arc &i32(qint32 v)
    {
        b += le32(v);
        return *this;
    }
    Arc &raw(const QByteArray &bytes)
    {
        b += bytes;
        return *this;
    }
    Arc &header(qint32 total, qint32 count) { return i32(0).i32(total).i32(count); }
    Arc &member(const QByteArray &name) { return i32(qint32(name.size())).raw(name).i32(0x586573CA).magic(); }
    Arc &magic() { return raw(QByteArray("EC2\0", 4)); }
    Arc &stored(const QByteArray &piece) { return i32(-qint32(piece.size())).raw(piece); }
    Arc &zlib(const QByteArray &stream) { return i32(qint32(stream.size())).raw(stream); }
    Arc &volume(const QByteArray &record) { return i32(0).i32(qint32(record.size())).raw(record); }
};

QByteArray zlibOf(const QByteArray &data)
{
    return qCompress(data, 1).mid(4);
}

const QByteArray kPiece = textBytes(16384);

// Two members, "/d/one" (a full compressed piece and a short stored one) and "/d/two" (empty).
QByteArray validArchive()
{
    return Arc()
        .header(16384 + 3, 2)
        .member("/d/one")
        .zlib(zlibOf(kPiece))
        .stored("xyz")
        .i32(0)
        .member("/d/two")
        .i32(0)
        .i32(0)
        .b;
}

} // namespace

// Damaged archives: every one fails, writes nothing outside the restore directory, and leaves no
// partial member behind.
class TestBackupDamage : public QObject
{
    Q_OBJECT

    // Restores bytes from a stream into a fresh directory. The error code (3, 5 or 6), 0 when
    // the restore succeeded, -1 when it failed without either.
    int restoreBytes(const QByteArray &bytes, QString *outDir = nullptr)
    {
        auto tmp = std::make_unique<QTemporaryDir>();
        const QString out = tmp->filePath("out");
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TZBBackupFile b;
        b.setStream(&buffer);
        int code = -1;
        try {
            code = b.restore(TZBBackupFile::kStreamName, out) ? 0 : b.errorCode() == 6 ? 6 : -1;
        } catch (const BackupArchiveError &e) {
            code = e.code();
        }
        checkContained(tmp->path(), out);
        if (outDir)
            *outDir = out;
        m_dirs.push_back(std::move(tmp));
        return code;
    }

    // Only the restore directory was created, and it holds only complete, correct members.
    void checkContained(const QString &base, const QString &out)
    {
        const QStringList top = entriesBelow(base);
        QVERIFY2(top.isEmpty() || top.first() == "out", qPrintable(top.join(',')));
        for (const QString &entry : top)
            QVERIFY2(entry == "out" || entry == "out/one" || entry == "out/two", qPrintable(entry));
        if (QFileInfo::exists(out + "/one"))
            QCOMPARE(readFile(out + "/one"), kPiece + "xyz");
        if (QFileInfo::exists(out + "/two"))
            QCOMPARE(readFile(out + "/two"), QByteArray());
    }

    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;

private Q_SLOTS:
    void validArchiveRestores()
    {
        QString out;
        QCOMPARE(restoreBytes(validArchive(), &out), 0);
        QCOMPARE(entriesBelow(out), (QStringList{"one", "two"}));
    }

    void memberThatVanishedAfterBeingCounted()
    {
        // A writer counts the files first and skips one that is gone by the time it comes to it:
        // the archive ends right after its end marker with fewer members than counted.
        const QByteArray bytes =
            Arc().header(16384 + 3, 2).member("/d/one").zlib(zlibOf(kPiece)).stored("xyz").i32(0).i32(0).b;
        QString out;
        QCOMPARE(restoreBytes(bytes, &out), 0);
        QCOMPARE(entriesBelow(out), QStringList{"one"});
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(ArchiveInspector::inspect(buffer).size(), 1);
    }

    void onlyTheLastComponentCounts()
    {
        QString out;
        QCOMPARE(restoreBytes(Arc().header(0, 1).member("../../two").i32(0).i32(0).b, &out), 0);
        QCOMPARE(entriesBelow(out), QStringList{"two"});
    }

    void everyTruncationFails()
    {
        const QByteArray valid = validArchive();
        for (qsizetype n = 0; n < valid.size(); ++n) {
            const int code = restoreBytes(valid.left(n));
            QVERIFY2(code == 3 || code == 5, qPrintable(QStringLiteral("cut at %1 gave %2").arg(n).arg(code)));
            QVERIFY(!QTest::currentTestFailed());
        }
    }

    void damage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        const QByteArray z = zlibOf(kPiece);
        QByteArray flipped = z;
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
        const auto one = [](const QByteArray &name = "/d/one") { return Arc().header(20000, 1).member(name); };

        QTest::newRow("bad magic") << Arc().header(1, 1).i32(6).raw("/d/one").i32(0).raw("EC3\0").b << 5;
        QTest::newRow("corrupt zlib data") << one().zlib(flipped).i32(0).i32(0).b << 6;
        QTest::newRow("zlib stream cut short") << one().zlib(z.left(z.size() - 6)).i32(0).i32(0).b << 5;
        QTest::newRow("zlib stream with bytes over") << one().zlib(z + "junk").i32(0).i32(0).b << 5;
        QTest::newRow("zlib stream beyond 16384 bytes") << one().zlib(zlibOf(textBytes(16385))).i32(0).i32(0).b << 5;
        QTest::newRow("zlib stream of nothing") << one().zlib(hex("7801030000000001")).i32(0).i32(0).b << 5;
        QTest::newRow("chunk length 16385") << one().i32(16385).raw(QByteArray(16385, 'a')).i32(0).i32(0).b << 5;
        QTest::newRow("stored length -16385") << one().i32(-16385).raw(QByteArray(16385, 'a')).i32(0).i32(0).b << 5;
        QTest::newRow("chunk length INT32_MIN") << one().i32(std::numeric_limits<qint32>::min()).b << 5;
        QTest::newRow("chunk after a short piece") << one().stored("ab").stored("cd").i32(0).i32(0).b << 5;
        QTest::newRow("negative name length") << Arc().header(0, 1).i32(-4).raw("abcd").b << 5;
        QTest::newRow("name length 4097") << Arc().header(0, 1).i32(4097).raw(QByteArray(4097, 'a')).b << 5;
        QTest::newRow("negative title length") << Arc().i32(-1).i32(0).i32(0).i32(0).b << 3;
        QTest::newRow("title over 64 KiB") << Arc().i32(65537).raw(QByteArray(65537, 't')).i32(0).i32(0).i32(0).b << 3;
        QTest::newRow("title longer than the file") << Arc().i32(100).i32(0).i32(0).i32(0).b << 3;
        QTest::newRow("negative member count") << Arc().header(0, -1).i32(0).b << 5;
        QTest::newRow("more members than counted")
            << Arc().header(0, 1).member("/d/one").i32(0).member("/d/two").i32(0).i32(0).b << 5;
        QTest::newRow("end marker amid zeros before the last member")
            << Arc().header(1, 2).member("/d/one").stored("x").i32(0).i32(0).i32(0).i32(0).b << 5;
        QTest::newRow("missing end marker") << Arc().header(1, 1).member("/d/one").stored("x").i32(0).b << 5;
        QTest::newRow("volume change in a stream") << Arc()
                                                          .header(20000, 1)
                                                          .member("/d/one")
                                                          .stored(kPiece)
                                                          .volume("NEXT:DISK002")
                                                          .magic()
                                                          .stored("x")
                                                          .i32(0)
                                                          .i32(0)
                                                          .b
                                                   << 5;
        QTest::newRow("volume change before any member") << Arc().header(0, 0).i32(12).raw("NEXT:DISK002").b << 5;
        QTest::newRow("volume change after a finished member")
            << Arc().header(1, 1).member("/d/one").stored("x").volume("NEXT:DISK002").b << 5;
        QTest::newRow("volume record of 13 bytes")
            << Arc().header(20000, 1).member("/d/one").stored(kPiece).volume("NEXT:DISK0002").b << 5;
        QTest::newRow("volume number not digits")
            << Arc().header(20000, 1).member("/d/one").stored(kPiece).volume("NEXT:DISK00x").b << 5;
        QTest::newRow("volume number skipped")
            << Arc().header(20000, 1).member("/d/one").stored(kPiece).volume("NEXT:DISK003").b << 5;
        for (const char *name : {"..", "/d/.", "/d/", "c:\\d\\..", "/d/a\x01", "/d/a\nb"})
            QTest::newRow(qPrintable(QStringLiteral("name %1").arg(QString::fromLatin1(name).toHtmlEscaped())))
                << Arc().header(1, 1).member(name).stored("x").i32(0).i32(0).b << 5;
    }
    void damage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QCOMPARE(restoreBytes(bytes), code);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            ArchiveInspector::inspect(buffer);
            QFAIL("inspection passed a damaged archive");
        } catch (const BackupArchiveError &e) {
            QCOMPARE(e.code(), code);
            QVERIFY(!e.detail().isEmpty());
        }
    }

    void damagedContinuationVolume_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("code");
        QTest::newRow("no chunk where data is due") << Arc().magic().i32(0).i32(0).b << 5;
        QTest::newRow("no magic") << Arc().raw("EC20").stored("x").i32(0).i32(0).b << 5;
        QTest::newRow("empty volume") << QByteArray() << 5;
        QTest::newRow("valid") << Arc().magic().stored("x").i32(0).i32(0).b << 0;
    }
    void damagedContinuationVolume()
    {
        QFETCH(QByteArray, second);
        QFETCH(int, code);
        QTemporaryDir tmp;
        const QString archive = tmp.filePath("a.bak");
        QVERIFY(writeFile(archive, Arc().header(16385, 1).member("/d/one").stored(kPiece).volume("NEXT:DISK002").b));
        QVERIFY(writeFile(tmp.filePath("a.002"), second));
        TZBBackupFile b;
        b.OnNeedDisk = [](quint16, bool &) {};
        int got = -1;
        try {
            got = b.restore(archive, tmp.filePath("out")) ? 0 : -1;
        } catch (const BackupArchiveError &e) {
            got = e.code();
        }
        QCOMPARE(got, code);
        QCOMPARE(entriesBelow(tmp.filePath("out")), code == 0 ? QStringList{"one"} : QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackupDamage)
#include "tst_backupdamage.moc"
