#include "safety/tzbbackupfile.h"

#include "framework/messages/messagesink.h"
#include "framework/sql/database.h"
#include "framework/system/replacingfile.h"
#include "framework/text/gbtext.h"
#include "safety/archiveflag.h"
#include "safety/archivereader.h"
#include "safety/archivevolumewriter.h"
#include "safety/backuparchiveerror.h"
#include "safety/backupfilecollector.h"
#include "safety/backupformat.h"
#include "safety/databasesnapshot.h"
#include "safety/parallelchunkencoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>

#include <limits>
#include <memory>
#include <sys/stat.h>

using namespace BackupFormat;

namespace {

// Clears the busy flag however an operation ends: an exception from a handler passes through.
struct BusyScope
{
    bool &busy;
    ~BusyScope() { busy = false; }
};

} // namespace

TZBBackupFile::TZBBackupFile(QObject *parent)
    : QObject(parent)
    , m_databaseFileName(Database::sqliteFileName())
{}

TZBBackupFile::~TZBBackupFile() = default;

void TZBBackupFile::setBackupMode(TBackupMode mode)
{
    m_backupMode = mode;
    if (mode == bmIncremental)
        m_setArchiveFlag = true;
}

int TZBBackupFile::zlibLevel() const
{
    switch (m_compressionLevel) {
    case clNone:
        return 0;
    case clDefault:
        return -1;
    case clMax:
        return 9;
    case clFastest:
        break;
    }
    return 1;
}

void TZBBackupFile::begin()
{
    m_busy = true;
    m_continue = true;
    m_errorCode = 0;
    m_fileCount = 0;
    m_processed = 0;
    m_totalSize = 0;
    m_memberCount = 0;
    m_currentFile.clear();
    m_errorDetail.clear();
    m_vanished.clear();
    m_volumes.clear();
    m_snapshots.clear();
}

void TZBBackupFile::finish()
{
    bool ignored = true;
    if (OnProgress)
        OnProgress(QString(), 100, ignored);
    m_busy = false;
    if (m_errorCode == 0)
        return;
    if (OnError)
        OnError(m_errorCode, errorText(m_errorCode));
    else
        MessageSink::current().error(errorText(m_errorCode));
}

void TZBBackupFile::fail(int code)
{
    if (m_errorCode == 0)
        m_errorCode = code;
    m_continue = false;
}

void TZBBackupFile::progress(const QString &fileName)
{
    report(fileName, m_totalSize > 0 ? int(qMin<qint64>(100, m_processed * 100 / m_totalSize)) : 0);
}

void TZBBackupFile::report(const QString &fileName, int percent)
{
    if (!OnProgress)
        return;
    bool cont = true;
    OnProgress(fileName, percent, cont);
    if (!cont)
        m_continue = false;
}

void TZBBackupFile::yieldToEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool TZBBackupFile::askForDisk(int number)
{
    if (OnNeedDisk) {
        bool cont = true;
        OnNeedDisk(quint16(number), cont);
        return cont;
    }
    return MessageSink::current().inform(QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(number));
}

bool TZBBackupFile::backup(const QString &source, const QString &archiveName, bool sourceIsDirectory)
{
    if (m_busy)
        return false;
    begin();
    const BusyScope busy{m_busy};
    // Also when a handler throws: a snapshot is a copy of the whole database.
    const auto dropSnapshots = qScopeGuard([this] { m_snapshots.clear(); });
    const bool toStream = archiveName == kStreamName;
    QList<BackupEntry> entries;
    std::unique_ptr<QTemporaryFile> fileList;
    bool done = false;
    if (toStream ? !m_stream : m_maxSize != 0 && m_maxSize < kMinVolumeSize)
        fail(4);
    else if (sourceIsDirectory && !QFileInfo(source).isDir())
        fail(1); // an archive of nothing would pass for a backup
    else
        collect(source, archiveName, sourceIsDirectory, entries);
    if (m_continue)
        takeSnapshots(entries);
    m_memberCount = int(entries.size());
    for (const BackupEntry &e : entries)
        m_totalSize += e.size;
    if (m_continue && m_saveFileID) {
        fileList = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/FIDXXXXXX"));
        QByteArray text;
        for (const BackupEntry &e : entries)
            text += e.storedName + '\t' + QByteArray::number(toDosDateTime(QFileInfo(e.path).lastModified())) + '=' +
                    QByteArray::number(e.size) + "\r\n";
        if (!fileList->open() || fileList->write(text) != text.size() || !fileList->flush())
            fail(7);
        entries.prepend({fileList->fileName(), QByteArray(kFileListName), text.size(), {}, {}});
        m_totalSize += text.size();
    }
    if (m_continue) {
        auto out = toStream ? std::make_unique<ArchiveVolumeWriter>(m_stream.data())
                            : std::make_unique<ArchiveVolumeWriter>(archiveName);
        // A copy of the database holds the users' passwords: a new archive is its owner's only.
        out->setPrivate(!m_snapshots.empty());
        done = writeArchive(*out, entries);
        m_volumes = out->finished();
    }
    if (done && m_setArchiveFlag)
        for (const BackupEntry &e : entries)
            if (e.storedName != kFileListName && !m_vanished.contains(e.path))
                ArchiveFlag::clear(e.path, e.flagStamp);
    finish();
    return done;
}

void TZBBackupFile::collect(const QString &source, const QString &archiveName, bool sourceIsDirectory,
                            QList<BackupEntry> &entries)
{
    BackupFileCollector collector(archiveName, m_backupMode == bmIncremental);
    if (sourceIsDirectory)
        collector.addDirectory(source);
    else
        collector.addPattern(source);
    entries = collector.entries();
    if (!collector.refused().isEmpty()) {
        m_currentFile = collector.refused();
        fail(1); // it would be missing from the archive, or restored as another name
    }
    if (m_databaseFileName.isEmpty())
        return;
    // A database's companions are its state in flux; the snapshot holds what they commit.
    QSet<QString> companions;
    for (const BackupEntry &e : entries)
        if (QFileInfo(e.path).fileName() == m_databaseFileName)
            for (const QString &suffix : DatabaseSnapshot::companionSuffixes())
                companions.insert(e.path + suffix);
    entries.removeIf([&](const BackupEntry &e) { return companions.contains(e.path); });
}

void TZBBackupFile::takeSnapshots(QList<BackupEntry> &entries)
{
    for (qsizetype i = 0; i < entries.size() && m_continue;) {
        BackupEntry &e = entries[i];
        if (m_databaseFileName.isEmpty() || QFileInfo(e.path).fileName() != m_databaseFileName) {
            ++i;
            continue;
        }
        // Taken before the copy: a transaction committed from now on keeps the database due.
        if (m_setArchiveFlag)
            e.flagStamp = ArchiveFlag::stamp(e.path);
        auto snapshot = std::make_unique<DatabaseSnapshot>();
        switch (snapshot->take(e.path)) {
        case DatabaseSnapshot::Result::Missing:
            m_vanished << e.path;
            entries.removeAt(i);
            continue;
        case DatabaseSnapshot::Result::Failed:
            m_currentFile = e.path;
            m_errorDetail = snapshot->errorString();
            fail(1);
            return;
        case DatabaseSnapshot::Result::Taken:
            break;
        }
        e.contents = snapshot->fileName();
        e.size = snapshot->size();
        m_snapshots.push_back(std::move(snapshot));
        ++i;
    }
}

bool TZBBackupFile::writeArchive(ArchiveVolumeWriter &out, QList<BackupEntry> &entries)
{
    const QByteArray title = GbText::encode(m_backupTitle);
    const qint32 total = qint32(qMin<qint64>(m_totalSize, std::numeric_limits<qint32>::max()));
    if (!out.open() || title.size() > kMaxTitleLength || !out.writeInt32(qint32(title.size())) ||
        !out.write(title.constData(), title.size()) || !out.writeInt32(total) || !out.writeInt32(m_memberCount)) {
        fail(4);
        return false;
    }
    progress(QString());
    ParallelChunkEncoder encoder(zlibLevel(), m_threads);
    for (BackupEntry &entry : entries) {
        if (!m_continue || !writeMember(out, encoder, entry))
            return false;
    }
    if (!m_continue)
        return false;
    if (!out.writeInt32(0) || !out.commit()) {
        fail(4);
        return false;
    }
    return true;
}

bool TZBBackupFile::writeMember(ArchiveVolumeWriter &out, ParallelChunkEncoder &encoder, BackupEntry &entry)
{
    const bool isFileList = entry.storedName == kFileListName;
    m_currentFile = entry.path;
    const bool snapshot = !entry.contents.isEmpty();
    QFile file(snapshot ? entry.contents : entry.path);
    const QFileInfo info(file.fileName());
    if (!isFileList && !info.exists()) {
        m_vanished << entry.path; // deleted since it was collected: the folder no longer holds it
        return true;
    }
    // A FIFO put in its place would block the open.
    if ((!isFileList && safeFileName(entry.storedName).isEmpty()) || entry.storedName.size() > kMaxNameLength ||
        !info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail(1);
        return false;
    }
    // Taken before reading: a change made from now on keeps the file due for the next backup.
    if (m_setArchiveFlag && !snapshot)
        entry.flagStamp = ArchiveFlag::stamp(entry.path);
    // A snapshot carries the date of the database it copies.
    const QDateTime live = snapshot ? QFileInfo(entry.path).lastModified() : QDateTime();
    const QDateTime modified = live.isValid() ? live : file.fileTime(QFileDevice::FileModificationTime);
    if (!out.writeInt32(qint32(entry.storedName.size())) ||
        !out.write(entry.storedName.constData(), entry.storedName.size()) || !out.writeInt32(toDosDateTime(modified)) ||
        !out.write(kMagic, 4)) {
        fail(4);
        return false;
    }
    encoder.start(&file, entry.size);
    writeChunks(out, encoder, entry.path);
    encoder.abandon();
    if (m_continue && !out.writeInt32(0))
        fail(4);
    if (m_continue && !isFileList)
        ++m_fileCount;
    return m_continue;
}

void TZBBackupFile::writeChunks(ArchiveVolumeWriter &out, ParallelChunkEncoder &encoder, const QString &path)
{
    const bool spanning = m_maxSize != 0 && out.canSpan();
    while (m_continue) {
        const ParallelChunkEncoder::Chunk *chunk = encoder.next();
        if (!chunk)
            break;
        if (chunk->readFailed || chunk->result == ChunkEncoder::Result::Failed) {
            fail(chunk->readFailed ? 1 : 6);
            break;
        }
        if (spanning && out.position() >= qint64(m_maxSize) - kVolumeReserve && !changeVolume(out))
            break;
        const bool stored = chunk->result == ChunkEncoder::Result::Stored;
        const QByteArray &bytes = stored ? *chunk->piece : *chunk->encoded;
        if (!out.writeInt32(stored ? -qint32(bytes.size()) : qint32(bytes.size())) ||
            !out.write(bytes.constData(), bytes.size())) {
            fail(4);
            break;
        }
        m_processed += chunk->piece->size();
        yieldToEvents();
        progress(path);
    }
}

bool TZBBackupFile::changeVolume(ArchiveVolumeWriter &out)
{
    const int next = out.volume() + 1;
    const QByteArray record = volumeRecord(next);
    if (next > kMaxVolumeNumber || !out.writeInt32(0) || !out.writeInt32(qint32(record.size())) ||
        !out.write(record.constData(), record.size()) || !out.finishVolume()) {
        fail(4);
        return false;
    }
    if (!askForDisk(next)) {
        m_continue = false;
        return false;
    }
    if (!out.nextVolume() || !out.write(kMagic, 4)) {
        fail(4);
        return false;
    }
    return true;
}

// The state of one restore: where members go, the volume being read and the member being written.
struct TZBBackupFile::Restoring
{
    QString archiveName;
    QString directory;
    std::unique_ptr<QFile> volume;
    qint64 archiveSize = 0; // of the archive being read, 0 when unknown
    bool inMember = false;
    qint32 dateTime = 0;
    std::unique_ptr<ReplacingFile> target; // null while a member is skipped
    QByteArray piece;
};

bool TZBBackupFile::restore(const QString &archiveName, const QString &restoreDirectory)
{
    const bool fromStream = archiveName == kStreamName;
    if (m_busy || (fromStream ? !m_stream : !QFileInfo::exists(archiveName)))
        return false;
    begin();
    const BusyScope busy{m_busy};
    Restoring r;
    r.archiveName = archiveName;
    r.directory = QDir::cleanPath(QFileInfo(restoreDirectory).absoluteFilePath());
    QIODevice *device = m_stream.data();
    if (!fromStream) {
        r.volume = std::make_unique<QFile>(archiveName);
        device = r.volume.get();
    }
    if (restoreDirectory.isEmpty()) {
        fail(1);
        finish();
        return false;
    }
    try {
        if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
            throw BackupArchiveError(BackupArchiveError::Unreadable, device->errorString());
        if (!device->isSequential())
            r.archiveSize = device->size() - device->pos();
        ArchiveReader reader(device);
        const ArchiveReader::Header header = reader.readHeader();
        m_totalSize = header.totalSize;
        m_memberCount = header.memberCount;
        readMembers(r, reader);
    } catch (const BackupArchiveError &e) {
        r.target.reset();
        if (e.kind() != BackupArchiveError::Compression) {
            m_continue = false;
            finish();
            throw;
        }
        fail(6);
    }
    r.target.reset();
    finish();
    return m_continue && m_errorCode == 0;
}

void TZBBackupFile::readMembers(Restoring &r, ArchiveReader &reader)
{
    while (m_continue) {
        const ArchiveReader::Record record = reader.readRecord();
        if (record.kind == ArchiveReader::Record::Kind::VolumeChange) {
            if (!openNextVolume(r, reader, record.volume) || !decodeBlock(r, reader))
                return;
            continue;
        }
        if (!settle(r) || record.kind == ArchiveReader::Record::Kind::End)
            return;
        if (!restoreMember(r, reader, record.name, record.dateTime))
            return;
    }
}

bool TZBBackupFile::restoreMember(Restoring &r, ArchiveReader &reader, const QByteArray &name, qint32 dateTime)
{
    r.inMember = true;
    r.dateTime = dateTime;
    if (name == kFileListName)
        return decodeBlock(r, reader);
    QString fileName = safeFileName(name); // never empty: the reader refuses such names
    bool doRestore = shouldRestore(r.directory + QLatin1Char('/') + fileName, dateTime);
    if (OnRestoreFile) {
        OnRestoreFile(fileName, dateTime, doRestore);
        fileName = safeFileName(fileName);
        if (doRestore && fileName.isEmpty()) {
            fail(1);
            return false;
        }
    }
    if (doRestore) {
        m_currentFile = r.directory + QLatin1Char('/') + fileName;
        r.target = std::make_unique<ReplacingFile>(m_currentFile);
        // The database holds the users' passwords, as the installation's own copy does.
        r.target->setPrivate(!m_databaseFileName.isEmpty() && fileName == m_databaseFileName);
        if (!QDir().mkpath(r.directory) || !r.target->open()) {
            fail(1);
            return false;
        }
    }
    return decodeBlock(r, reader);
}

bool TZBBackupFile::decodeBlock(Restoring &r, ArchiveReader &reader)
{
    while (m_continue && reader.readChunk(r.piece)) {
        if (r.target) {
            if (r.target->device().write(r.piece) != r.piece.size()) {
                fail(1);
                return false;
            }
        }
        yieldToEvents();
        if (r.target)
            report(r.target->target(),
                   restorePercent(qint32(m_totalSize), reader.decodedTotal(), reader.offset(), r.archiveSize));
    }
    return m_continue;
}

bool TZBBackupFile::settle(Restoring &r)
{
    if (!r.inMember)
        return true;
    r.inMember = false;
    if (!r.target)
        return true;
    if (OnFileRestored)
        OnFileRestored(r.target->target(), r.target->device());
    const QDateTime stamp = fromDosDateTime(r.dateTime);
    const bool ok = r.target->device().flush() &&
                    (!stamp.isValid() || r.target->device().setFileTime(stamp, QFileDevice::FileModificationTime)) &&
                    r.target->commit();
    const QString target = r.target->target();
    r.target.reset();
    if (!ok) {
        fail(1);
        return false;
    }
    // A journal or log left beside the database it replaces would be played into the restored
    // copy when it is next opened.
    if (!m_databaseFileName.isEmpty() && QFileInfo(target).fileName() == m_databaseFileName)
        for (const QString &suffix : DatabaseSnapshot::companionSuffixes())
            QFile::remove(target + suffix);
    ++m_fileCount;
    return true;
}

bool TZBBackupFile::openNextVolume(Restoring &r, ArchiveReader &reader, int number)
{
    if (!r.volume)
        throw BackupArchiveError(BackupArchiveError::Invalid, QStringLiteral("数据流中不能换卷"));
    r.volume->close();
    r.archiveSize = 0; // the volumes still to come are unknown
    const QString next = volumeName(r.archiveName, number);
    // Ask until the volume is there; a handler that keeps answering yes without providing it
    // must not hold the restore forever.
    int attempts = 0;
    do {
        if (++attempts > 10)
            throw BackupArchiveError(BackupArchiveError::Unreadable,
                                     QStringLiteral("找不到第%1卷%2").arg(number).arg(next));
        if (!askForDisk(number)) {
            m_continue = false;
            return false;
        }
    } while (!QFileInfo::exists(next));
    r.volume = std::make_unique<QFile>(next);
    if (!r.volume->open(QIODevice::ReadOnly))
        throw BackupArchiveError(BackupArchiveError::Unreadable, r.volume->errorString());
    reader.setDevice(r.volume.get());
    return true;
}

bool TZBBackupFile::shouldRestore(const QString &target, qint32 dateTime) const
{
    struct stat st
    {
    };
    const bool exists = lstat(QFile::encodeName(target).constData(), &st) == 0;
    const bool older =
        exists && quint32(toDosDateTime(QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec))) < quint32(dateTime);
    switch (m_restoreMode) {
    case rmNoOverwrite:
        return !exists;
    case rmNewer:
        return !exists || older;
    case rmExisting:
        return exists;
    case rmExistingNewer:
        return older;
    case rmAll:
        break;
    }
    return true;
}
