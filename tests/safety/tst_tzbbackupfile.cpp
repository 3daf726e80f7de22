#include "archivetestkit.h"
#include "framework/messages/silentabort.h"
#include "safety/archiveflag.h"
#include "safety/archiveinspector.h"
#include "safety/backuparchiveerror.h"
#include "safety/backupformat.h"
#include "safety/tzbbackupfile.h"
#include "support/recordingmessages.h"

#include <QBuffer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace ArchiveTestKit;

// Backing up and restoring through the component: round trips, spanning, restore modes,
// stopping, errors and where restored files may go.
class TestTZBBackupFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_src, m_out, m_archive;
    int m_case = 0;
    const QDateTime m_when{QDate(2023, 7, 14), QTime(9, 15, 42)};

    struct Outcome
    {
        QList<int> errors;
        QList<quint16> disks;
    };

    void wire(TZBBackupFile &b, Outcome &o)
    {
        b.OnError = [&o](int code, const QString &text) {
            o.errors << code;
            QCOMPARE(text, BackupFormat::errorText(code));
        };
        b.OnNeedDisk = [&o](quint16 disk, bool &) { o.disks << disk; };
    }

    bool backupSource(TZBBackupFile &b) { return b.backup(m_src, m_archive, true); }

    bool restoreAll(TZBBackupFile &b) { return b.restore(m_archive, m_out); }

private Q_SLOTS:
    void init()
    {
        const QString base = m_tmp.filePath(QString::number(++m_case));
        m_src = base + "/src";
        m_out = base + "/out";
        m_archive = base + "/arc/Backup.BAK";
        QDir().mkpath(m_src);
        QDir().mkpath(base + "/arc");
    }

    void roundTrip_data()
    {
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<int>("level");
        const auto sized = [](std::initializer_list<int> sizes) {
            QList<QByteArray> out;
            for (int s : sizes)
                out << textBytes(s);
            return out;
        };
        QTest::newRow("sizes around a piece")
            << sized({0, 1, 16383, 16384, 16385, 32768}) << int(TZBBackupFile::clFastest);
        QTest::newRow("incompressible") << QList<QByteArray>{randomBytes(50000), randomBytes(16384, 3)}
                                        << int(TZBBackupFile::clFastest);
        QTest::newRow("no compression") << sized({5, 40000}) << int(TZBBackupFile::clNone);
        QTest::newRow("zlib default") << sized({70000}) << int(TZBBackupFile::clDefault);
        QTest::newRow("maximum") << sized({70000}) << int(TZBBackupFile::clMax);
        QList<QByteArray> many;
        for (int i = 0; i < 300; ++i)
            many << textBytes(i * 7);
        QTest::newRow("300 members") << many << int(TZBBackupFile::clFastest);
    }
    void roundTrip()
    {
        QFETCH(QList<QByteArray>, contents);
        QFETCH(int, level);
        for (int i = 0; i < contents.size(); ++i)
            QVERIFY(writeFile(m_src + QStringLiteral("/f%1.dat").arg(i), contents[i], m_when.addSecs(-2 * i)));
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.setCompressionLevel(TZBBackupFile::TCompressionLevel(level));
        QVERIFY(backupSource(b));
        QCOMPARE(b.fileCount(), contents.size());
        QVERIFY(restoreAll(b));
        QCOMPARE(b.fileCount(), contents.size());
        QCOMPARE(o.errors, QList<int>());
        QCOMPARE(entriesBelow(m_out).size(), contents.size());
        for (int i = 0; i < contents.size(); ++i) {
            const QString name = QStringLiteral("/f%1.dat").arg(i);
            QCOMPARE(readFile(m_out + name), contents[i]);
            QCOMPARE(modified(m_out + name), m_when.addSecs(-2 * i));
        }
    }

    void parallelOutputIsByteIdenticalToSequential()
    {
        QVERIFY(writeFile(m_src + "/mixed", textBytes(300000) + randomBytes(200000) + textBytes(70001), m_when));
        QVERIFY(writeFile(m_src + "/small", "abc", m_when));
        QByteArray archives[3];
        const int threads[3] = {1, 2, 5};
        for (int i = 0; i < 3; ++i) {
            QBuffer buffer(&archives[i]);
            buffer.open(QIODevice::WriteOnly);
            TZBBackupFile b;
            b.setStream(&buffer);
            b.setThreadCount(threads[i]);
            QVERIFY(b.backup(m_src, TZBBackupFile::kStreamName, true));
        }
        QVERIFY(archives[0].size() > 200000);
        QCOMPARE(archives[1], archives[0]);
        QCOMPARE(archives[2], archives[0]);
    }

    void sourceGrowingWhileReadStaysReadable()
    {
        // Three full pieces and a short one fill the read-ahead of one worker; the file then grows.
        const QByteArray original = textBytes(3 * 16384 + 100);
        QVERIFY(writeFile(m_src + "/log", original, m_when));
        TZBBackupFile b;
        b.setThreadCount(1);
        bool grown = false;
        b.OnProgress = [&](const QString &name, int, bool &) {
            QFile f(m_src + "/log");
            if (!name.isEmpty() && !grown && f.open(QIODevice::Append))
                grown = f.write("appended") == 8;
        };
        QVERIFY(backupSource(b));
        QVERIFY(grown);
        b.OnProgress = nullptr;
        QVERIFY(restoreAll(b));
        QCOMPARE(readFile(m_out + "/log"), original);
    }

    void filesAreStoredAsCollected()
    {
        // "b" grows, and "c" shrinks, after the files were collected and before their turn.
        const QByteArray a = textBytes(40000), b = randomBytes(3 * 16384 + 5), c = textBytes(50000);
        QVERIFY(writeFile(m_src + "/a", a, m_when));
        QVERIFY(writeFile(m_src + "/b", b, m_when));
        QVERIFY(writeFile(m_src + "/c", c, m_when));
        TZBBackupFile backup;
        backup.setThreadCount(1);
        bool changed = false;
        backup.OnProgress = [&](const QString &name, int, bool &) {
            if (changed || !name.endsWith("/a"))
                return;
            QFile grow(m_src + "/b");
            changed = grow.open(QIODevice::Append) && grow.write(randomBytes(200000, 9)) == 200000 &&
                      QFile::resize(m_src + "/c", 100);
        };
        QVERIFY(backupSource(backup));
        QVERIFY(changed);
        QCOMPARE(ArchiveInspector::inspectFile(m_archive).at(1).size, b.size());
        backup.OnProgress = nullptr;
        QVERIFY(restoreAll(backup));
        QCOMPARE(readFile(m_out + "/b"), b);
        QCOMPARE(readFile(m_out + "/c"), c.left(100)); // no more than there is
    }

    void streamRoundTrip()
    {
        QVERIFY(writeFile(m_src + "/a", textBytes(20000), m_when));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TZBBackupFile b;
        b.setStream(&buffer);
        b.setMaxSize(BackupFormat::kMinVolumeSize); // a stream never spans
        QVERIFY(b.backup(m_src, TZBBackupFile::kStreamName, true));
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(b.restore(TZBBackupFile::kStreamName, m_out));
        QCOMPARE(readFile(m_out + "/a"), textBytes(20000));
    }

    void restoreFromPipe()
    {
        // A pipe hands its bytes over as they come, not all at once as a file does.
        QVERIFY(writeFile(m_src + "/a", randomBytes(100000), m_when));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QProcess sender;
        sender.start("sh", {"-c", "sleep 0.2; cat \"$0\"", m_archive});
        QVERIFY(sender.waitForStarted());
        b.setStream(&sender);
        QVERIFY(b.restore(TZBBackupFile::kStreamName, m_out));
        QCOMPARE(readFile(m_out + "/a"), randomBytes(100000));
        sender.waitForFinished();
    }

    void backupToPipe_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<bool>("ok");
        QTest::newRow("takes all") << "cat > \"$0\"" << true;
        QTest::newRow("gives up early") << "head -c 1000 > \"$0\"" << false;
    }
    void backupToPipe()
    {
        QFETCH(QString, receiver);
        QFETCH(bool, ok);
        QVERIFY(writeFile(m_src + "/a", randomBytes(300000), m_when));
        QProcess pipe;
        pipe.start("sh", {"-c", receiver, m_archive});
        QVERIFY(pipe.waitForStarted());
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.setStream(&pipe);
        QCOMPARE(b.backup(m_src, TZBBackupFile::kStreamName, true), ok);
        QCOMPARE(o.errors, ok ? QList<int>() : QList<int>{4});
        pipe.closeWriteChannel();
        pipe.waitForFinished();
        QCOMPARE(pipe.state(), QProcess::NotRunning);
        if (ok) {
            QVERIFY(b.restore(m_archive, m_out));
            QCOMPARE(readFile(m_out + "/a"), randomBytes(300000));
        }
    }

    void streamOnFullDiskFails()
    {
        // The file buffers the whole small archive; only the flush meets the full disk.
        QVERIFY(writeFile(m_src + "/a", "a", m_when));
        QFile full("/dev/full");
        if (!full.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full here");
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.setStream(&full);
        QVERIFY(!b.backup(m_src, TZBBackupFile::kStreamName, true));
        QCOMPARE(o.errors, QList<int>{4});
    }

    void spanning()
    {
        const QByteArray big = randomBytes(150000);
        QVERIFY(writeFile(m_src + "/big", big, m_when));
        QVERIFY(writeFile(m_src + "/small", "small", m_when));
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.setMaxSize(BackupFormat::kMinVolumeSize);
        QVERIFY(backupSource(b));
        QCOMPARE(o.disks, (QList<quint16>{2, 3, 4, 5, 6}));
        const QString base = m_archive.chopped(4);
        for (int v = 1; v <= 6; ++v) {
            const QString name = v == 1 ? m_archive : base + QStringLiteral(".%1").arg(v, 3, 10, QLatin1Char('0'));
            QVERIFY2(QFileInfo(name).size() <= BackupFormat::kMinVolumeSize, qPrintable(name));
        }
        QVERIFY(!QFileInfo::exists(base + ".007"));
        o.disks.clear();
        QVERIFY(restoreAll(b));
        QCOMPARE(o.disks, (QList<quint16>{2, 3, 4, 5, 6}));
        QCOMPARE(readFile(m_out + "/big"), big);
        QCOMPARE(readFile(m_out + "/small"), QByteArray("small"));
        QCOMPARE(ArchiveInspector::inspectFile(m_archive).size(), 2);
    }

    void memberEndingAtVolumeBoundary()
    {
        // The first member fills the first volume exactly up to the reserve, so the second
        // member's record and an empty data block end that volume and the member carries on in
        // the next one.
        QVERIFY(writeFile(m_src + "/a", randomBytes(2 * 16384), m_when));
        QVERIFY(writeFile(m_src + "/b", textBytes(100), m_when));
        const QByteArray nameA = stored(m_src + "/a"), nameB = stored(m_src + "/b");
        const qint64 firstChunks = 12 + 4 + nameA.size() + 4 + 4;
        const qint32 maxSize = qint32(firstChunks + 2 * (4 + 16384) + BackupFormat::kVolumeReserve);
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.setMaxSize(maxSize);
        QVERIFY(backupSource(b));
        const QByteArray first = readFile(m_archive);
        const QByteArray tail = le32(0) + le32(qint32(nameB.size())) + nameB + le32(0x56EE49F5) +
                                QByteArray("EC2\0", 4) + le32(0) + le32(12) + "NEXT:DISK002";
        QCOMPARE(first.right(tail.size()).toHex(), tail.toHex());
        QCOMPARE(readFile(m_archive.chopped(4) + ".002").left(4), QByteArray("EC2\0", 4));
        QVERIFY(restoreAll(b));
        QCOMPARE(readFile(m_out + "/a"), randomBytes(2 * 16384));
        QCOMPARE(readFile(m_out + "/b"), textBytes(100));
    }

    void volumeTooSmallIsRefused()
    {
        QVERIFY(writeFile(m_src + "/a", "a"));
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.setMaxSize(BackupFormat::kMinVolumeSize - 1);
        QVERIFY(!backupSource(b));
        QCOMPARE(o.errors, QList<int>{4});
        QVERIFY(!QFileInfo::exists(m_archive));
    }

    void restoreModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("restored"); // for targets: absent, older, newer, same date
        QTest::newRow("rmAll") << int(TZBBackupFile::rmAll) << "yyyy";
        QTest::newRow("rmNoOverwrite") << int(TZBBackupFile::rmNoOverwrite) << "ynnn";
        QTest::newRow("rmNewer") << int(TZBBackupFile::rmNewer) << "yynn";
        QTest::newRow("rmExisting") << int(TZBBackupFile::rmExisting) << "nyyy";
        QTest::newRow("rmExistingNewer") << int(TZBBackupFile::rmExistingNewer) << "nynn";
    }
    void restoreModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, restored);
        const QStringList names{"absent", "older", "newer", "same"};
        for (const QString &n : names)
            QVERIFY(writeFile(m_src + "/" + n, "archived", m_when));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QDir().mkpath(m_out);
        QVERIFY(writeFile(m_out + "/older", "on disk", m_when.addDays(-1)));
        QVERIFY(writeFile(m_out + "/newer", "on disk", m_when.addDays(1)));
        QVERIFY(writeFile(m_out + "/same", "on disk", m_when.addSecs(1))); // same two-second step
        b.setRestoreMode(TZBBackupFile::TRestoreMode(mode));
        QVERIFY(restoreAll(b));
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray now = readFile(m_out + "/" + names[i]);
            QCOMPARE(now == "archived", restored[i] == QLatin1Char('y'));
        }
        QCOMPARE(b.fileCount(), int(restored.count(QLatin1Char('y'))));
    }

    void restoreWhereTheStoredTimeWasSkipped()
    {
        // Made where clocks do not change; restored in Germany, where 02:30 on 2023-03-26 never
        // came: the file gets 03:30 summer time, not the time of the restore.
        const QDateTime made(QDate(2023, 3, 26), QTime(2, 30));
        QVERIFY(writeFile(m_src + "/a", "a", made));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const QByteArray zone = qgetenv("TZ");
        const auto restoreZone = qScopeGuard([&] {
            hadZone ? qputenv("TZ", zone) : qunsetenv("TZ");
            tzset();
        });
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY(restoreAll(b));
        QCOMPARE(modified(m_out + "/a").toUTC(), QDateTime(QDate(2023, 3, 26), QTime(1, 30), Qt::UTC));
    }

    void restoreHandlersRenameAndRefuse()
    {
        QVERIFY(writeFile(m_src + "/keep", "k", m_when));
        QVERIFY(writeFile(m_src + "/skip", "s", m_when));
        QVERIFY(writeFile(m_src + "/move", "m", m_when));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QStringList seen;
        b.OnRestoreFile = [&](QString &name, qint32 fa, bool &doRestore) {
            QCOMPARE(fa, BackupFormat::toDosDateTime(m_when));
            seen << name;
            if (name == "skip")
                doRestore = false;
            if (name == "move")
                name = "../../escaped"; // only the last component counts
        };
        QStringList written;
        b.OnFileRestored = [&](const QString &name, QIODevice &stream) {
            QVERIFY(stream.isWritable());
            written << QFileInfo(name).fileName();
        };
        QVERIFY(restoreAll(b));
        QCOMPARE(seen, (QStringList{"keep", "move", "skip"}));
        QCOMPARE(written, (QStringList{"keep", "escaped"}));
        QCOMPARE(entriesBelow(m_out), (QStringList{"escaped", "keep"}));
    }

    void fileListMember()
    {
        QVERIFY(writeFile(m_src + "/a", "12345", m_when));
        TZBBackupFile b;
        b.setSaveFileID(true);
        QVERIFY(backupSource(b));
        const QList<ArchiveInspector::Member> members = ArchiveInspector::inspectFile(m_archive);
        QCOMPARE(members.size(), 2);
        QCOMPARE(members[0].name, QByteArray("FILE:LIST"));
        const QByteArray line =
            stored(m_src + "/a") + "\t" + QByteArray::number(BackupFormat::toDosDateTime(m_when)) + "=5\r\n";
        QCOMPARE(members[0].size, line.size());
        const QByteArray header = readFile(m_archive).left(12);
        QCOMPARE(header, le32(0) + le32(qint32(5 + line.size())) + le32(1));
        QVERIFY(restoreAll(b));
        QCOMPARE(entriesBelow(m_out), QStringList{"a"});
    }

    void nonAsciiNames()
    {
        const QString name = QStringLiteral("/账本ABC.db");
        QVERIFY(writeFile(m_src + name, "x", m_when));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QVERIFY(restoreAll(b));
        QCOMPARE(entriesBelow(m_out), QStringList{QStringLiteral("账本abc.db")});
    }

    void stopFromProgressKeepsEarlierArchive()
    {
        QVERIFY(writeFile(m_src + "/a", textBytes(100000)));
        QVERIFY(writeFile(m_archive, "earlier archive"));
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        int calls = 0;
        b.OnProgress = [&](const QString &, int percent, bool &cont) {
            if (++calls == 3)
                cont = false;
            QVERIFY(percent >= 0 && percent <= 100);
        };
        QVERIFY(!backupSource(b));
        QCOMPARE(o.errors, QList<int>());
        QCOMPARE(readFile(m_archive), QByteArray("earlier archive"));
        QCOMPARE(entriesBelow(QFileInfo(m_archive).path()), QStringList{"Backup.BAK"});
    }

    void stopRestoreFromProgress()
    {
        QVERIFY(writeFile(m_src + "/a", textBytes(10)));
        QVERIFY(writeFile(m_src + "/b", textBytes(100000)));
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        QVERIFY(backupSource(b));
        b.OnProgress = [](const QString &name, int, bool &cont) {
            if (name.endsWith("/b"))
                cont = false;
        };
        QVERIFY(!restoreAll(b));
        QCOMPARE(o.errors, QList<int>());
        QCOMPARE(entriesBelow(m_out), QStringList{"a"}); // the member in progress is not left
        QCOMPARE(readFile(m_out + "/a"), textBytes(10));
    }

    void progressReports()
    {
        QVERIFY(writeFile(m_src + "/a", textBytes(40000)));
        TZBBackupFile b;
        QList<int> percents;
        QStringList names;
        b.OnProgress = [&](const QString &name, int percent, bool &) {
            percents << percent;
            names << QFileInfo(name).fileName();
        };
        QVERIFY(backupSource(b));
        QCOMPARE(percents, (QList<int>{0, 40, 81, 100, 100}));
        QCOMPARE(names, (QStringList{"", "a", "a", "a", ""}));
        percents.clear();
        QVERIFY(restoreAll(b));
        QCOMPARE(percents, (QList<int>{40, 81, 100, 100}));
    }

    void restoreProgressWithSaturatedTotal()
    {
        // The total an archive of more than 2 GiB carries: progress follows the archive bytes read
        // and reaches 100 only at the end.
        QVERIFY(writeFile(m_src + "/a", randomBytes(100000)));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QByteArray bytes = readFile(m_archive);
        bytes.replace(4, 4, le32(std::numeric_limits<qint32>::max()));
        QVERIFY(writeFile(m_archive, bytes));
        QList<int> percents;
        b.OnProgress = [&](const QString &, int percent, bool &) { percents << percent; };
        QVERIFY(restoreAll(b));
        QCOMPARE(percents.size(), 8); // seven pieces, then the end
        QCOMPARE(percents.last(), 100);
        QVERIFY2(std::is_sorted(percents.begin(), percents.end()), qPrintable(QString::number(percents[3])));
        QVERIFY(percents[0] >= 14 && percents[6] >= 95 && percents[6] < 100);
    }

    void secondOperationWhileBusyIsRefused()
    {
        QVERIFY(writeFile(m_src + "/a", textBytes(40000)));
        TZBBackupFile b;
        int nested = 0;
        b.OnProgress = [&](const QString &, int, bool &) {
            QVERIFY(b.busy());
            nested += b.backup(m_src, m_archive + ".other", true) || b.restore(m_archive, m_out) ? 1 : 0;
        };
        QVERIFY(backupSource(b));
        QCOMPARE(nested, 0);
        QVERIFY(!b.busy());
        QVERIFY(!QFileInfo::exists(m_archive + ".other"));
    }

    void exceptionFromHandlerLeavesComponentIdle()
    {
        QVERIFY(writeFile(m_src + "/a", textBytes(40000)));
        TZBBackupFile b;
        b.OnProgress = [](const QString &name, int, bool &) {
            if (!name.isEmpty())
                throw SilentAbort();
        };
        QVERIFY_THROWS_EXCEPTION(SilentAbort, backupSource(b));
        QVERIFY(!b.busy());
        QCOMPARE(entriesBelow(QFileInfo(m_archive).path()), QStringList());
        b.OnProgress = nullptr;
        QVERIFY(backupSource(b));
        b.OnProgress = [](const QString &name, int, bool &) {
            if (!name.isEmpty())
                throw SilentAbort();
        };
        QVERIFY_THROWS_EXCEPTION(SilentAbort, restoreAll(b));
        QVERIFY(!b.busy());
        QCOMPARE(entriesBelow(m_out), QStringList());
    }

    void stopFromDiskPrompt_data()
    {
        QTest::addColumn<bool>("handler");
        QTest::newRow("OnNeedDisk") << true;
        QTest::newRow("message box") << false;
    }
    void stopFromDiskPrompt()
    {
        QFETCH(bool, handler);
        QVERIFY(writeFile(m_src + "/a", randomBytes(100000)));
        RecordingMessages messages;
        messages.answer({false});
        TZBBackupFile b;
        if (handler)
            b.OnNeedDisk = [](quint16, bool &cont) { cont = false; };
        b.setMaxSize(BackupFormat::kMinVolumeSize);
        QVERIFY(!backupSource(b));
        QCOMPARE(b.errorCode(), 0);
        QCOMPARE(messages.texts(),
                 handler ? QStringList() : QStringList{"请插入一个空白的磁盘2并且按《确定》按钮继续。"});
        // The first volume was finished before the prompt; it stays, without an end marker.
        QCOMPARE(entriesBelow(QFileInfo(m_archive).path()), QStringList{"Backup.BAK"});
        QCOMPARE(b.volumesWritten(), QStringList{m_archive});
        QVERIFY(readFile(m_archive).endsWith("NEXT:DISK002"));
    }

    void restorePromptsForMissingVolume()
    {
        QVERIFY(writeFile(m_src + "/a", randomBytes(60000)));
        TZBBackupFile b;
        b.setMaxSize(BackupFormat::kMinVolumeSize);
        b.OnNeedDisk = [](quint16, bool &) {};
        QVERIFY(backupSource(b));
        const QString second = m_archive.chopped(4) + ".002";
        QVERIFY(QFile::rename(second, second + ".away"));
        RecordingMessages messages;
        messages.answer({true, false});
        b.OnNeedDisk = nullptr;
        QVERIFY(!restoreAll(b));
        QCOMPARE(messages.texts(RecordingMessages::Kind::Information).size(), 2);
        QCOMPARE(entriesBelow(m_out), QStringList()); // the unfinished member is not left behind
        QVERIFY(QFile::rename(second + ".away", second));
        messages.answer({true});
        QVERIFY(restoreAll(b));
        QCOMPARE(readFile(m_out + "/a"), randomBytes(60000));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("code");
        QTest::newRow("archive directory missing") << "nodir" << 4;
        QTest::newRow("source directory missing") << "nosource" << 1;
        QTest::newRow("source unreadable") << "unreadable" << 1;
        QTest::newRow("name no restore could write") << "control" << 1;
        QTest::newRow("names equal once lower-cased") << "case" << 1;
        QTest::newRow("a thousandth volume") << "volumes" << 4;
        QTest::newRow("a volume named like the archive") << "numbered" << 4;
    }
    void errors()
    {
        QFETCH(QString, setup);
        QFETCH(int, code);
        QVERIFY(writeFile(m_src + "/a", textBytes(50000)));
        QVERIFY(writeFile(m_src + "/b", "b"));
        TZBBackupFile b;
        if (setup == "nodir")
            m_archive = m_tmp.filePath("missing/dir/x.bak");
        if (setup == "nosource")
            m_src += "/missing";
        if (setup == "control")
            QVERIFY(writeFile(m_src + "/a\x01b", "x"));
        if (setup == "case")
            QVERIFY(writeFile(m_src + "/B", "B")); // would be stored as ".../b" beside "b"
        QTemporaryDir memory(QStringLiteral("/dev/shm/tst_tzbbackupfile-XXXXXX"));
        if (setup == "volumes") {
            // Two stored pieces fill each smallest volume; 999 volumes hold less than this. Each
            // volume is synced before the next: in memory that costs nothing.
            if (memory.isValid())
                m_archive = memory.filePath("Backup.BAK");
            QVERIFY(writeFile(m_src + "/a", randomBytes(999 * 2 * 16384 + 1)));
            b.setMaxSize(BackupFormat::kMinVolumeSize);
            b.OnNeedDisk = [](quint16, bool &) {};
        }
        if (setup == "numbered") {
            // "Backup.003" would be its own third volume.
            m_archive = m_archive.chopped(4) + ".003";
            QVERIFY(writeFile(m_src + "/a", randomBytes(100000)));
            b.setMaxSize(BackupFormat::kMinVolumeSize);
            b.OnNeedDisk = [](quint16, bool &) {};
        }
        if (setup == "unreadable") {
            if (geteuid() == 0)
                QSKIP("root reads every file");
            QFile::setPermissions(m_src + "/b", QFileDevice::WriteOwner);
        }
        RecordingMessages messages;
        QVERIFY(!backupSource(b));
        QCOMPARE(b.errorCode(), code);
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{BackupFormat::errorText(code)});
        if (setup == "control")
            QCOMPARE(b.currentFile(), m_src + "/a\x01b"); // the file at fault, not the one before it
        // What is left are the volumes finished before the failure; the one in progress is gone.
        const bool spanned = setup == "volumes" || setup == "numbered";
        QCOMPARE(b.volumesWritten().isEmpty(), !spanned);
        QCOMPARE(QFileInfo::exists(m_archive), spanned);
        if (setup != "nodir")
            QCOMPARE(entriesBelow(QFileInfo(m_archive).path()).size(), b.volumesWritten().size());
    }

    void vanishedFileIsSkippedAndNamed()
    {
        QVERIFY(writeFile(m_src + "/a", textBytes(50000)));
        QVERIFY(writeFile(m_src + "/b", "b"));
        QVERIFY(writeFile(m_src + "/c", "c"));
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.OnProgress = [this](const QString &, int, bool &) { QFile::remove(m_src + "/b"); };
        QVERIFY(backupSource(b));
        QCOMPARE(o.errors, QList<int>());
        QCOMPARE(b.vanishedFiles(), QStringList{m_src + "/b"});
        QCOMPARE(b.fileCount(), 2);
        b.OnProgress = nullptr;
        QVERIFY(restoreAll(b));
        QCOMPARE(entriesBelow(m_out), (QStringList{"a", "c"}));
        QCOMPARE(readFile(m_out + "/c"), QByteArray("c"));
    }

    void nothingIsLeftOutSilently_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QString>("refused"); // below the source directory; empty: the backup succeeds
        QTest::newRow("link to a file") << "file link" << false << QString();
        QTest::newRow("link to a directory, not recursing") << "dir link" << false << QString();
        QTest::newRow("link to a directory outside, recursing") << "dir link" << true << "outside";
        QTest::newRow("dangling link") << "dangling" << false << "dangling";
        QTest::newRow("FIFO") << "fifo" << false << "fifo";
        QTest::newRow("FIFO, recursing") << "fifo" << true << "fifo";
        QTest::newRow("emoji in the name") << "emoji" << false << QStringLiteral("x\U0001F600.txt");
        QTest::newRow("character GB2312 lacks") << "gbk only" << false << QStringLiteral("\u5586.txt");
    }
    void nothingIsLeftOutSilently()
    {
        QFETCH(QString, setup);
        QFETCH(bool, recursive);
        QFETCH(QString, refused);
        QVERIFY(writeFile(m_src + "/a", "a"));
        const QString elsewhere = m_tmp.filePath(QString::number(m_case) + "/elsewhere");
        QDir().mkpath(elsewhere);
        QVERIFY(writeFile(elsewhere + "/db", "database elsewhere"));
        if (setup == "file link")
            QVERIFY(QFile::link(elsewhere + "/db", m_src + "/linked.db"));
        if (setup == "dir link")
            QVERIFY(QFile::link(elsewhere, m_src + "/outside"));
        if (setup == "dangling")
            QVERIFY(QFile::link(elsewhere + "/missing", m_src + "/dangling"));
        if (setup == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(m_src + "/fifo").constData(), 0600), 0);
        if (setup == "emoji" || setup == "gbk only")
            QVERIFY(writeFile(m_src + "/" + refused, "x"));
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        const bool ok = recursive ? b.backup(m_src + "/* /s", m_archive, false) : backupSource(b);
        QCOMPARE(ok, refused.isEmpty());
        if (!ok) {
            QCOMPARE(o.errors, QList<int>{1});
            QCOMPARE(b.currentFile(), m_src + "/" + refused);
            return;
        }
        QVERIFY(restoreAll(b));
        QCOMPARE(entriesBelow(m_out), setup == "file link" ? (QStringList{"a", "linked.db"}) : QStringList{"a"});
        if (setup == "file link")
            QCOMPARE(readFile(m_out + "/linked.db"), QByteArray("database elsewhere"));
    }

    void spannedVolumesAreFinishedBeforeThePrompt()
    {
        // Each medium is taken out at the prompt; the backup then fails on the fourth volume.
        QVERIFY(writeFile(m_src + "/a", randomBytes(100000), m_when));
        QVERIFY(writeFile(m_src + "/b", "b", m_when));
        const QString dir = QFileInfo(m_archive).path(), media = m_tmp.filePath(QString::number(m_case) + "/media");
        QDir().mkpath(media);
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        b.setMaxSize(BackupFormat::kMinVolumeSize);
        QStringList seen;
        b.OnNeedDisk = [&](quint16 disk, bool &) {
            const QString finished = disk == 2 ? m_archive : BackupFormat::volumeName(m_archive, disk - 1);
            seen << entriesBelow(dir);
            QVERIFY(QFile::rename(finished, media + "/" + QFileInfo(finished).fileName()));
            if (disk == 2) // "b" is no longer a file when its turn comes
                QVERIFY(QFile::remove(m_src + "/b") && mkfifo(QFile::encodeName(m_src + "/b").constData(), 0600) == 0);
        };
        QVERIFY(!backupSource(b));
        QCOMPARE(o.errors, QList<int>{1});
        // At each prompt the directory held the finished volume under its real name, nothing else.
        QCOMPARE(seen, (QStringList{"Backup.BAK", "Backup.002", "Backup.003"}));
        QCOMPARE(b.volumesWritten(), (QStringList{m_archive, BackupFormat::volumeName(m_archive, 2),
                                                  BackupFormat::volumeName(m_archive, 3)}));
        QCOMPARE(entriesBelow(dir), QStringList()); // the fourth volume, in progress, is removed
        QCOMPARE(entriesBelow(media), (QStringList{"Backup.002", "Backup.003", "Backup.BAK"}));
        const QStringList names{"Backup.BAK", "Backup.002", "Backup.003"};
        for (int v = 0; v < names.size(); ++v) // each complete up to its volume change
            QVERIFY(readFile(media + "/" + names[v]).endsWith(BackupFormat::volumeRecord(v + 2)));
    }

    void diskFull_data()
    {
        QTest::addColumn<bool>("restoring");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void diskFull()
    {
        // A child process whose files may not grow beyond 64 KiB meets a full disk.
        QFETCH(bool, restoring);
        QVERIFY(writeFile(m_src + "/a", randomBytes(200000), m_when));
        QDir().mkpath(m_out);
        QVERIFY(writeFile(m_archive, "earlier archive"));
        QVERIFY(writeFile(m_out + "/a", "good old file"));
        if (restoring) {
            TZBBackupFile b;
            QVERIFY(backupSource(b));
        }
        const QByteArray archiveBefore = readFile(m_archive);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            TZBBackupFile b;
            int code = 0;
            b.OnError = [&code](int error, const QString &) { code = error; };
            const bool ok = restoring ? restoreAll(b) : backupSource(b);
            _exit(ok ? 100 : code);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), restoring ? 1 : 4);
        QCOMPARE(readFile(m_archive), archiveBefore);
        QCOMPARE(readFile(m_out + "/a"), QByteArray("good old file"));
        QCOMPARE(entriesBelow(QFileInfo(m_archive).path()), QStringList{"Backup.BAK"});
        QCOMPARE(entriesBelow(m_out), QStringList{"a"});
    }

    void namesThatAreNotTextAreNotLeftOut_data()
    {
        // Names in GBK bytes, as unpacking a Windows archive leaves them: not UTF-8.
        QTest::addColumn<QByteArray>("raw");  // below the source directory
        QTest::addColumn<QString>("pattern"); // empty: the directory itself
        QTest::addColumn<int>("code");
        QTest::newRow("file in the directory") << QByteArray("\xd5\xcb.db") << QString() << 1;
        QTest::newRow("file matching the pattern") << QByteArray("\xd5\xcb.db") << "*.db" << 1;
        QTest::newRow("file the pattern leaves out") << QByteArray("\xd5\xcb.txt") << "*.db" << 0;
        QTest::newRow("subdirectory, recursive") << QByteArray("\xd5\xcb/x.db") << "*.db /s" << 1;
        QTest::newRow("subdirectory, not recursive") << QByteArray("\xd5\xcb/x.db") << QString() << 0;
    }
    void namesThatAreNotTextAreNotLeftOut()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, pattern);
        QFETCH(int, code);
        QVERIFY(writeFile(m_src + "/a.db", "a"));
        const QByteArray src = QFile::encodeName(m_src);
        if (raw.contains('/'))
            QCOMPARE(mkdir((src + '/' + raw.left(raw.indexOf('/'))).constData(), 0755), 0);
        const int fd = open((src + '/' + raw).constData(), O_CREAT | O_WRONLY, 0644);
        // Qt cannot remove these names either.
        const auto cleanUp = qScopeGuard([&] {
            unlink((src + '/' + raw).constData());
            rmdir((src + '/' + raw.left(raw.indexOf('/'))).constData());
        });
        QVERIFY(fd >= 0 && write(fd, "x", 1) == 1 && close(fd) == 0);
        TZBBackupFile b;
        Outcome o;
        wire(b, o);
        QCOMPARE(pattern.isEmpty() ? backupSource(b) : b.backup(m_src + "/" + pattern, m_archive, false), code == 0);
        QCOMPARE(b.errorCode(), code);
        if (code != 0)
            QVERIFY2(b.currentFile().startsWith(m_src + "/"), qPrintable(b.currentFile()));
    }

    void newFilesFollowTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << 077 << 0600;
        QTest::newRow("usual") << 022 << 0644;
        QTest::newRow("group writes") << 002 << 0664;
    }
    void newFilesFollowTheUmask()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        QVERIFY(writeFile(m_src + "/a", "a", m_when));
        const mode_t previous = umask(mode_t(mask));
        const auto restoreMask = qScopeGuard([previous] { umask(previous); });
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QVERIFY(restoreAll(b));
        for (const QString &file : {m_archive, m_out + "/a"}) {
            struct stat st
            {
            };
            QCOMPARE(stat(QFile::encodeName(file).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), mode);
        }
    }

    void replacedFilesKeepTheirOwner()
    {
        // An administrator restoring a user's files, or renewing the user's archive, as root.
        if (geteuid() != 0)
            QSKIP("only root can give files away");
        const uid_t user = 65534;
        QVERIFY(writeFile(m_src + "/a", "new", m_when));
        QDir().mkpath(m_out);
        QVERIFY(writeFile(m_out + "/a", "old"));
        QVERIFY(writeFile(m_archive, "earlier archive"));
        for (const QString &file : {m_out + "/a", m_archive})
            QCOMPARE(chown(QFile::encodeName(file).constData(), user, user), 0);
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QVERIFY(restoreAll(b));
        QCOMPARE(readFile(m_out + "/a"), QByteArray("new"));
        for (const QString &file : {m_out + "/a", m_archive}) {
            struct stat st
            {
            };
            QCOMPARE(stat(QFile::encodeName(file).constData(), &st), 0);
            QCOMPARE(st.st_uid, user);
            QCOMPARE(st.st_gid, gid_t(user));
        }
    }

    void restoreTargetNotWritable_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("directory") << false;
        QTest::newRow("FIFO") << true;
    }
    void restoreTargetNotWritable()
    {
        QFETCH(bool, fifo);
        QVERIFY(writeFile(m_src + "/a", "a"));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        // Something other than a file stands where the file goes.
        QDir().mkpath(fifo ? m_out : m_out + "/a");
        QVERIFY(!fifo || mkfifo(QFile::encodeName(m_out + "/a").constData(), 0600) == 0);
        RecordingMessages messages;
        QVERIFY(!restoreAll(b));
        QCOMPARE(b.errorCode(), 1);
        QCOMPARE(messages.texts(RecordingMessages::Kind::Error), QStringList{"不能读文件"});
        QCOMPARE(entriesBelow(m_out), QStringList{"a"});
        QCOMPARE(QFileInfo(m_out + "/a").isFile(), false);
    }

    void restoreNeedsArchiveAndDirectory()
    {
        RecordingMessages messages;
        TZBBackupFile b;
        QVERIFY(!b.restore(m_archive, m_out)); // missing archive: no message
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(writeFile(m_src + "/a", "a"));
        QVERIFY(backupSource(b));
        QVERIFY(!b.restore(m_archive, QString()));
        QCOMPARE(b.errorCode(), 1);
    }

    void unreadableArchiveThrows()
    {
        QVERIFY(writeFile(m_archive, "abc"));
        TZBBackupFile b;
        try {
            b.restore(m_archive, m_out);
            QFAIL("no exception");
        } catch (const BackupArchiveError &e) {
            QCOMPARE(e.message(), QStringLiteral("不能读备份的文件"));
        }
        QVERIFY(!b.busy());
    }

    void collectsFilesAndLinksToThemAndSkipsArchive()
    {
        QVERIFY(writeFile(m_src + "/.hidden", "h"));
        QVERIFY(writeFile(m_src + "/plain", "p"));
        QDir().mkpath(m_src + "/sub");
        QVERIFY(QFile::link(m_src + "/plain", m_src + "/link"));
        m_archive = m_src + "/Self.bak";
        QVERIFY(writeFile(m_archive, "old"));
        QVERIFY(writeFile(m_src + "/self.bak", "another file"));
        TZBBackupFile b;
        QVERIFY(backupSource(b));
        QStringList names;
        for (const auto &m : ArchiveInspector::inspectFile(m_archive))
            names << QFileInfo(QString::fromUtf8(m.name)).fileName();
        QCOMPARE(names, (QStringList{".hidden", "link", "plain", "self.bak"}));
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("wildcard") << "*.db" << QStringList{"a.db", "B.DB"};
        QTest::newRow("question mark") << "?.db" << QStringList{"a.db", "B.DB"};
        QTest::newRow("exact") << "c.txt" << QStringList{"c.txt"};
        QTest::newRow("recursive, subdirectories first")
            << "*.db /S" << QStringList{"d1/deep/y.db", "d1/x.db", "a.db", "B.DB"};
        QTest::newRow("recursive without blank") << "*.db/s" << QStringList{"d1/deep/y.db", "d1/x.db", "a.db", "B.DB"};
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, members);
        for (const char *f : {"a.db", "B.DB", "c.txt", "d1/x.db", "d1/deep/y.db", "d2/z.txt"}) {
            QDir().mkpath(QFileInfo(m_src + "/" + f).path());
            QVERIFY(writeFile(m_src + "/" + f, f));
        }
        QVERIFY(QFile::link(m_src + "/d1", m_src + "/linked")); // never entered
        TZBBackupFile b;
        QVERIFY(b.backup(m_src + "/" + pattern, m_archive, false));
        QStringList names;
        for (const auto &m : ArchiveInspector::inspectFile(m_archive))
            names << QString::fromUtf8(m.name);
        QStringList expected;
        for (const QString &m : members)
            expected << QString::fromUtf8(stored(m_src + "/" + m));
        QCOMPARE(names, expected);
    }

    void incrementalUsesArchiveFlag()
    {
        QVERIFY(writeFile(m_src + "/a", "a", m_when));
        QVERIFY(writeFile(m_src + "/b", "b", m_when));
        if (lsetxattr(QFile::encodeName(m_src + "/a").constData(), "user.probe", "1", 1, 0) != 0)
            QSKIP("no extended attributes here");
        TZBBackupFile b;
        b.setBackupMode(TZBBackupFile::bmIncremental);
        QVERIFY(b.setArchiveFlag());
        QVERIFY(backupSource(b));
        QCOMPARE(b.fileCount(), 2);
        QVERIFY(!ArchiveFlag::isSet(m_src + "/a"));
        QVERIFY(writeFile(m_src + "/b", "changed", m_when.addSecs(60)));
        QVERIFY(backupSource(b));
        QCOMPARE(b.fileCount(), 1);
        QCOMPARE(ArchiveInspector::inspectFile(m_archive).front().name, stored(m_src + "/b"));
    }

    void changeDuringIncrementalBackupIsKeptForTheNext()
    {
        // "a" is read first; it changes while "b" is being written, so the archive holds its old
        // contents and the next incremental backup must take it again.
        QVERIFY(writeFile(m_src + "/a", "old", m_when));
        QVERIFY(writeFile(m_src + "/b", textBytes(100000), m_when));
        if (lsetxattr(QFile::encodeName(m_src + "/a").constData(), "user.probe", "1", 1, 0) != 0)
            QSKIP("no extended attributes here");
        TZBBackupFile b;
        b.setBackupMode(TZBBackupFile::bmIncremental);
        b.setThreadCount(1);
        bool changed = false;
        b.OnProgress = [&](const QString &name, int, bool &) {
            if (name.endsWith("/b") && !changed)
                changed = writeFile(m_src + "/a", "new", m_when.addSecs(60));
        };
        QVERIFY(backupSource(b));
        QVERIFY(changed);
        QVERIFY(ArchiveFlag::isSet(m_src + "/a"));
        QVERIFY(!ArchiveFlag::isSet(m_src + "/b"));
        b.OnProgress = nullptr;
        QVERIFY(backupSource(b));
        QCOMPARE(b.fileCount(), 1);
        QVERIFY(b.restore(m_archive, m_out));
        QCOMPARE(readFile(m_out + "/a"), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestTZBBackupFile)
#include "tst_tzbbackupfile.moc"
