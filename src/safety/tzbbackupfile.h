#pragma once

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ArchiveReader;
class ArchiveVolumeWriter;
class DatabaseSnapshot;
class ParallelChunkEncoder;
struct BackupEntry;

// Writes a list of files into one archive and restores them from it (see BackupFormat for the
// layout). Both operations run to completion inside the call on the calling thread; they report
// through the handlers below, and after each chunk let the application process pending events.
// Compression runs on worker threads; the archive is byte for byte what sequential compression
// writes.
//
// Errors with a code (1 "不能读文件", 4 "不能写备份的文件", 6 "压缩错误", 7 "不能建立临时文件去保存文件
// 标示") stop the operation and are reported at its end through OnError, or else in an error box
// of MessageSink::current(). An archive that cannot be read or is damaged makes restore() throw
// BackupArchiveError ("不能读备份的文件" or "无效的备份文件") after cleaning up.
//
// A backup to a file is written under a temporary name and renamed over the archive name only
// once complete, so a failed or stopped backup leaves an earlier archive of that name untouched.
// A spanned backup gives each volume its real name, flushed to its medium, before it asks for the
// next: a backup that fails or stops later keeps the volumes finished (volumesWritten()) and
// removes the one in progress.
//
// An SQLite database among the files (by its file name, see setDatabaseFileName()) is never read
// from the live file, which another program may be writing: a consistent snapshot of it
// (DatabaseSnapshot) is archived under its name instead, and its -journal, -wal and -shm files are
// left out. A snapshot that cannot be taken or fails its check is error 1. An archive holding a
// snapshot, and a restored database that replaces no file, are created readable by their owner
// only (they hold the users' passwords). Restoring such a database removes the companions of the
// one it replaces.
//
// A restore writes only into its restore directory: each member goes to that directory under the
// last component of its stored name, through a temporary file renamed over the target once the
// member is complete; a member that fails leaves nothing behind. An exception thrown by a handler
// ends the operation the same way and reaches the caller.
class TZBBackupFile : public QObject
{
    Q_OBJECT
public:
    enum TBackupMode { bmAll, bmIncremental };
    enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
    enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

    // fileName: the member (backup) or target (restore); percent 0..100; clear cont to stop.
    using TProgressEvent = std::function<void(const QString &fileName, int percent, bool &cont)>;
    // Asks for volume diskId; clear cont to stop.
    using TNeedDiskEvent = std::function<void(quint16 diskId, bool &cont)>;
    // Before a member is written back: may change the target's file name (it stays in the restore
    // directory) or refuse the member. fa is the stored MS-DOS date-time.
    using TRestoreFileEvent = std::function<void(QString &fileName, qint32 fa, bool &doRestore)>;
    // After a member has been written, before its date is set and it is put in place: the
    // target's path and the open temporary file holding its contents.
    using TFileRestoredEvent = std::function<void(const QString &fileName, QIODevice &stream)>;
    using TBackupErrorEvent = std::function<void(int error, const QString &errString)>;

    // The archive name that makes backup() write to and restore() read from stream().
    static inline const QString kStreamName = QStringLiteral(":STREAM");

    explicit TZBBackupFile(QObject *parent = nullptr);
    ~TZBBackupFile() override;

    QString backupTitle() const { return m_backupTitle; }
    void setBackupTitle(const QString &title) { m_backupTitle = title; }
    TBackupMode backupMode() const { return m_backupMode; }
    // bmIncremental also switches SetArchiveFlag on.
    void setBackupMode(TBackupMode mode);
    TCompressionLevel compressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(TCompressionLevel level) { m_compressionLevel = level; }
    TRestoreMode restoreMode() const { return m_restoreMode; }
    void setRestoreMode(TRestoreMode mode) { m_restoreMode = mode; }
    // Volume size in bytes; 0 for one volume of any size. A size below
    // BackupFormat::kMinVolumeSize cannot hold a chunk per volume: backup() then fails with error 4.
    qint32 maxSize() const { return m_maxSize; }
    void setMaxSize(qint32 bytes) { m_maxSize = bytes; }
    bool setArchiveFlag() const { return m_setArchiveFlag; }
    void setSetArchiveFlag(bool on) { m_setArchiveFlag = on; }
    bool saveFileID() const { return m_saveFileID; }
    void setSaveFileID(bool on) { m_saveFileID = on; }
    // The file name of the databases archived from a snapshot; the program's database by default,
    // empty for none.
    QString databaseFileName() const { return m_databaseFileName; }
    void setDatabaseFileName(const QString &fileName) { m_databaseFileName = fileName; }

    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;

    // The stream used for the archive name ":STREAM" (not owned; open for writing to back up,
    // for reading to restore).
    void setStream(QIODevice *stream) { m_stream = stream; }
    QIODevice *stream() const { return m_stream; }
    // Compression workers; 0 (the default) for one per processor.
    void setThreadCount(int threads) { m_threads = threads; }

    // Backs up the regular files directly inside source (sourceIsDirectory) or those matching the
    // pattern source (see BackupFileCollector) into archiveName. True when the archive is complete.
    // Each file is stored with the bytes it had when the files were collected. A file that no
    // longer exists when its turn comes is skipped and named in vanishedFiles(). Error 1, naming
    // the file in currentFile(): one that cannot be read; two that would be stored under the same
    // name (they differ only in case); a name GB2312 cannot hold; an entry that is neither a
    // regular file nor a link to one (see BackupFileCollector).
    bool backup(const QString &source, const QString &archiveName, bool sourceIsDirectory);
    // Restores the members of archiveName into restoreDirectory, which is created when missing
    // and must be given. False at once, without a message, when the archive does not exist; else
    // true when no error occurred and nobody stopped the operation. Throws BackupArchiveError.
    bool restore(const QString &archiveName, const QString &restoreDirectory);

    // True while an operation runs; a second call meanwhile (from an event handler) returns false
    // at once and changes nothing.
    bool busy() const { return m_busy; }
    // The code of the last operation's error, 0 when none.
    int errorCode() const { return m_errorCode; }
    // Members backed up or restored by the last operation.
    int fileCount() const { return m_fileCount; }
    QString currentFile() const { return m_currentFile; }
    // What went wrong with currentFile() beyond the error code, when known; empty otherwise.
    QString errorDetail() const { return m_errorDetail; }
    // Files of the last backup skipped because they had vanished.
    QStringList vanishedFiles() const { return m_vanished; }
    // The volumes the last backup to a file finished under their real names, in order; after a
    // failure, those that stay complete on their media.
    QStringList volumesWritten() const { return m_volumes; }
    qint64 totalSize() const { return m_totalSize; }
    int memberCount() const { return m_memberCount; }

private:
    struct Restoring;

    void begin();
    void finish();
    void fail(int code);
    void progress(const QString &fileName);
    void report(const QString &fileName, int percent);
    void yieldToEvents();
    bool askForDisk(int number);
    int zlibLevel() const;

    void collect(const QString &source, const QString &archiveName, bool sourceIsDirectory,
                 QList<BackupEntry> &entries);
    void takeSnapshots(QList<BackupEntry> &entries);
    bool writeArchive(ArchiveVolumeWriter &out, QList<BackupEntry> &entries);
    bool writeMember(ArchiveVolumeWriter &out, ParallelChunkEncoder &encoder, BackupEntry &entry);
    void writeChunks(ArchiveVolumeWriter &out, ParallelChunkEncoder &encoder, const QString &path);
    bool changeVolume(ArchiveVolumeWriter &out);
    void readMembers(Restoring &r, ArchiveReader &reader);
    bool restoreMember(Restoring &r, ArchiveReader &reader, const QByteArray &name, qint32 dateTime);
    bool decodeBlock(Restoring &r, ArchiveReader &reader);
    bool openNextVolume(Restoring &r, ArchiveReader &reader, int number);
    bool shouldRestore(const QString &target, qint32 dateTime) const;
    bool settle(Restoring &r);

    QString m_backupTitle;
    TBackupMode m_backupMode = bmAll;
    TCompressionLevel m_compressionLevel = clFastest;
    TRestoreMode m_restoreMode = rmAll;
    qint32 m_maxSize = 0;
    bool m_setArchiveFlag = false;
    bool m_saveFileID = false;
    QString m_databaseFileName;
    QPointer<QIODevice> m_stream;
    int m_threads = 0;

    bool m_busy = false;
    bool m_continue = false;
    int m_errorCode = 0;
    int m_fileCount = 0;
    QString m_currentFile;
    QString m_errorDetail;
    QStringList m_vanished;
    QStringList m_volumes;
    std::vector<std::unique_ptr<DatabaseSnapshot>> m_snapshots;
    qint64 m_totalSize = 0;
    int m_memberCount = 0;
    qint64 m_processed = 0;
};
