#include "safety/tool/archivetool.h"

#include "framework/sql/database.h"
#include "framework/system/datadirlock.h"
#include "framework/text/gbtext.h"
#include "safety/archiveinspector.h"
#include "safety/archivereader.h"
#include "safety/backuparchiveerror.h"
#include "safety/backupformat.h"
#include "safety/tzbbackupfile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <csignal>
#include <cstring>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void requestStop(int)
{
    g_stopRequested = 1;
}

// While it lives, an interrupt or termination signal asks the running operation to stop, so that
// it removes the files it has not finished (killed outright on a file system without unnamed
// temporary files, such as a USB stick's, it would leave a partial archive under a hidden name).
// A second signal ends the program at once; a signal ignored when the tool started stays ignored.
class StopSignals
{
public:
    StopSignals()
    {
        g_stopRequested = 0;
        struct sigaction action
        {
        };
        action.sa_handler = requestStop;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 2; ++i) {
            sigaction(kSignals[i], nullptr, &m_previous[i]);
            if (m_previous[i].sa_handler != SIG_IGN)
                sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~StopSignals()
    {
        for (int i = 0; i < 2; ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    struct sigaction m_previous[2] = {};
};

const QStringList kLevels{"fastest", "none", "default", "max"};
const QStringList kModes{"all", "no-overwrite", "newer", "existing", "existing-newer"};

QString usage()
{
    return QStringLiteral(
        "用法：\n"
        "  daderozo-archive create <目录> <备份文件> [--volume-size 字节数] [--level fastest|none|default|max] "
        "[--recursive] [--force]\n"
        "  daderozo-archive list <备份文件>\n"
        "  daderozo-archive verify <备份文件>\n"
        "  daderozo-archive extract <备份文件> <目录> [--mode "
        "all|no-overwrite|newer|existing|existing-newer]\n");
}

} // namespace

ArchiveTool::ArchiveTool(QTextStream &out, QTextStream &err, bool showProgress)
    : m_out(out)
    , m_err(err)
    , m_showProgress(showProgress)
{}

int ArchiveTool::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument("command", "create, list, verify or extract");
    parser.addOption({"volume-size", "volume size in bytes", "bytes", "0"});
    parser.addOption({"level", "compression level", "level", "fastest"});
    parser.addOption({"mode", "restore mode", "mode", "all"});
    parser.addOption({"recursive", "include subdirectories"});
    parser.addOption({"force", "overwrite an existing file that is not an archive"});
    if (!parser.parse(QStringList{"daderozo-archive"} + arguments)) {
        m_err << parser.errorText() << '\n' << usage();
        return Usage;
    }
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    bool sizeOk = false;
    const qint32 volumeSize = parser.value("volume-size").toInt(&sizeOk);
    const int level = kLevels.indexOf(parser.value("level"));
    const int mode = kModes.indexOf(parser.value("mode"));
    if (command == "create" && args.size() == 3 && sizeOk && volumeSize >= 0 && level >= 0)
        return create(args, volumeSize, level, parser.isSet("recursive"), parser.isSet("force"));
    if (command == "list" && args.size() == 2)
        return list(args[1]);
    if (command == "verify" && args.size() == 2)
        return verify(args[1]);
    if (command == "extract" && args.size() == 3 && mode >= 0)
        return extract(args[1], args[2], mode);
    m_err << usage();
    return Usage;
}

TZBBackupFile::TProgressEvent ArchiveTool::progressUntilStopped()
{
    return [this](const QString &name, int percent, bool &cont) {
        progress(name, percent);
        if (g_stopRequested)
            cont = false;
    };
}

void ArchiveTool::progress(const QString &name, int percent)
{
    if (!m_showProgress)
        return;
    m_err << QStringLiteral("\r%1% %2").arg(percent, 3).arg(QFileInfo(name).fileName().left(60)) << "\x1b[K";
    m_err.flush();
    m_progressShown = true;
}

void ArchiveTool::endProgress()
{
    if (m_progressShown)
        m_err << '\n';
    m_progressShown = false;
}

int ArchiveTool::create(const QStringList &args, qint32 volumeSize, int level, bool recursive, bool force)
{
    const QString directory = args[1], archive = args[2];
    if (!QFileInfo(directory).isDir()) {
        m_err << QStringLiteral("找不到目录：%1\n").arg(directory);
        return MissingFile;
    }
    // Written into the directory it reads, the archive could replace the very files it backs up.
    if (isInside(archive, directory)) {
        m_err << QStringLiteral("备份文件不能放在要备份的目录中：%1\n").arg(archive);
        return Refused;
    }
    // Pipes and devices are written to, not replaced; a regular file is replaced whole.
    if (!force && QFileInfo(archive).isFile() && !isArchive(archive)) {
        m_err << QStringLiteral("%1 已经存在，但不是备份文件，没有覆盖它（确实要覆盖时加 --force）\n").arg(archive);
        return Refused;
    }
    if (volumeSize != 0 && volumeSize < BackupFormat::kMinVolumeSize) {
        m_err << QStringLiteral("分卷大小至少为%1字节\n").arg(BackupFormat::kMinVolumeSize);
        return Usage;
    }
    // The volumes go beside the archive under names of their own, which may be taken too.
    for (int number = 2; !force && volumeSize != 0 && number <= BackupFormat::kMaxVolumeNumber; ++number) {
        const QString volume = BackupFormat::volumeName(archive, number);
        if (volume != archive && QFileInfo(volume).isFile() && !isVolume(volume)) {
            m_err << QStringLiteral("%1 已经存在，但不是备份文件的分卷，没有覆盖它（确实要覆盖时加 --force）\n")
                         .arg(volume);
            return Refused;
        }
    }
    TZBBackupFile backup;
    backup.setCompressionLevel(TZBBackupFile::TCompressionLevel(level));
    backup.setMaxSize(volumeSize);
    int error = 0;
    backup.OnError = [&](int code, const QString &) { error = code; };
    const StopSignals stopSignals;
    backup.OnProgress = progressUntilStopped();
    backup.OnNeedDisk = [](quint16, bool &) {}; // volumes go beside the archive
    const bool ok = recursive ? backup.backup(directory + QStringLiteral("/* /s"), archive, false)
                              : backup.backup(directory, archive, true);
    endProgress();
    for (const QString &file : backup.vanishedFiles())
        m_err << QStringLiteral("文件在备份时已被删除，未备份：%1\n").arg(file);
    if (ok) {
        m_out << QStringLiteral("已备份%1个文件到%2\n").arg(backup.fileCount()).arg(archive);
        return Ok;
    }
    // Finished volumes of a spanned archive stay; the one in progress is gone.
    for (const QString &volume : backup.volumesWritten())
        m_err << QStringLiteral("已写完的分卷：%1\n").arg(volume);
    const QString file = backup.errorDetail().isEmpty()
                             ? backup.currentFile()
                             : QStringLiteral("%1（%2）").arg(backup.currentFile(), backup.errorDetail());
    return failed(error, file, error == 1 ? MissingFile : WriteFailed);
}

int ArchiveTool::failed(int error, const QString &file, int exitCode)
{
    if (error == 0) {
        m_err << QStringLiteral("操作已停止\n");
        return Stopped;
    }
    m_err << BackupFormat::errorText(error);
    if (error == 1)
        m_err << QStringLiteral("：%1").arg(file);
    m_err << '\n';
    return exitCode;
}

int ArchiveTool::checkArchive(const QString &archive)
{
    if (!QFileInfo::exists(archive)) {
        m_err << QStringLiteral("找不到备份文件：%1\n").arg(archive);
        return MissingFile;
    }
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) {
        m_err << archive << QStringLiteral("：") << BackupFormat::errorText(3) << QStringLiteral("（")
              << file.errorString() << QStringLiteral("）\n");
        return MissingFile;
    }
    return Ok;
}

int ArchiveTool::list(const QString &archive)
{
    if (const int code = checkArchive(archive))
        return code;
    try {
        for (const ArchiveInspector::Member &m : inspect(archive, {})) {
            const QDateTime when = BackupFormat::fromDosDateTime(m.dateTime);
            m_out << GbText::decode(m.name) << '\t' << m.size << '\t'
                  << (when.isValid() ? when.toString("yyyy-MM-dd HH:mm:ss") : QStringLiteral("-")) << '\n';
        }
    } catch (const BackupArchiveError &e) {
        return damaged(archive, e.message(), e.detail());
    }
    return Ok;
}

int ArchiveTool::verify(const QString &archive)
{
    if (const int code = checkArchive(archive))
        return code;
    try {
        qint64 bytes = 0;
        const auto members = inspect(archive, [&](qint64 done, qint64 total) {
            bytes = done;
            progress(archive, BackupFormat::restorePercent(qint32(total), done, 0, 0));
        });
        endProgress();
        m_out << QStringLiteral("备份文件完好：%1个成员，共%2字节\n").arg(members.size()).arg(bytes);
    } catch (const BackupArchiveError &e) {
        endProgress();
        return damaged(archive, e.message(), e.detail());
    }
    return Ok;
}

QList<ArchiveInspector::Member> ArchiveTool::inspect(const QString &archive, const ArchiveInspector::Progress &progress)
{
    m_missingVolume.clear();
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupArchiveError(BackupArchiveError::Unreadable, file.errorString());
    const auto opener = [&](int number) -> std::unique_ptr<QIODevice> {
        auto next = std::make_unique<QFile>(BackupFormat::volumeName(archive, number));
        if (next->open(QIODevice::ReadOnly))
            return next;
        m_missingVolume = next->fileName();
        return nullptr;
    };
    return ArchiveInspector::inspect(file, opener, progress);
}

int ArchiveTool::damaged(const QString &archive, const QString &message, const QString &detail)
{
    if (!m_missingVolume.isEmpty()) {
        m_err << QStringLiteral("找不到分卷：%1\n").arg(m_missingVolume);
        return MissingFile;
    }
    m_err << archive << QStringLiteral("：") << message << QStringLiteral("（") << detail << QStringLiteral("）\n");
    return Damaged;
}

bool ArchiveTool::isInside(const QString &path, const QString &directory)
{
    const QString dir = QFileInfo(directory).canonicalFilePath();
    const QFileInfo file(path);
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (dir.isEmpty() || parent.isEmpty())
        return false;
    return parent == dir || parent.startsWith(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
}

bool ArchiveTool::isArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        ArchiveReader reader(&file);
        reader.readHeader();
        reader.readRecord();
        return true;
    } catch (const BackupArchiveError &) {
        return false;
    }
}

bool ArchiveTool::isVolume(const QString &path)
{
    QFile file(path);
    char magic[4];
    return file.open(QIODevice::ReadOnly) && file.read(magic, 4) == 4 && memcmp(magic, BackupFormat::kMagic, 4) == 0;
}

int ArchiveTool::extract(const QString &archive, const QString &directory, int mode)
{
    if (const int code = checkArchive(archive))
        return code;
    // A program working on the directory would go on writing into the file replaced under it.
    DataDirLock lock(directory);
    const bool dataDirectory = QFileInfo::exists(QDir(directory).filePath(DataDirLock::fileName())) ||
                               QFileInfo::exists(QDir(directory).filePath(Database::sqliteFileName()));
    if (dataDirectory && !lock.tryLock() && lock.state() == DataDirLock::State::Busy) {
        m_err << QStringLiteral("数据目录 %1 正在被程序使用，不能恢复到其中；请先退出程序\n").arg(directory);
        return Refused;
    }
    TZBBackupFile restore;
    restore.setRestoreMode(TZBBackupFile::TRestoreMode(mode));
    int error = 0;
    m_missingVolume.clear();
    restore.OnError = [&](int code, const QString &) { error = code; };
    const StopSignals stopSignals;
    restore.OnProgress = progressUntilStopped();
    restore.OnNeedDisk = [&](quint16 disk, bool &cont) {
        const QString volume = BackupFormat::volumeName(archive, disk);
        if (QFile probe(volume); !probe.open(QIODevice::ReadOnly)) {
            m_missingVolume = volume;
            cont = false;
        }
    };
    // Every member goes straight into the directory: of members with one file name (from several
    // directories of a recursive create) only the first is extracted, and the others are reported.
    QSet<QString> extracted;
    QStringList namesakes;
    restore.OnRestoreFile = [&](QString &name, qint32, bool &doRestore) {
        if (name.compare(DataDirLock::fileName(), Qt::CaseInsensitive) == 0) {
            doRestore = false; // replacing the lock file would split the lock
        } else if (extracted.contains(name)) {
            namesakes << name;
            doRestore = false;
        } else if (doRestore) {
            extracted.insert(name);
        }
    };
    try {
        const bool ok = restore.restore(archive, directory);
        endProgress();
        if (ok && namesakes.isEmpty()) {
            m_out << QStringLiteral("已恢复%1个文件到%2\n").arg(restore.fileCount()).arg(directory);
            return Ok;
        }
        if (ok) {
            for (const QString &name : namesakes)
                m_err << QStringLiteral("已有同名文件从备份中恢复，未恢复另一个：%1\n").arg(name);
            return WriteFailed;
        }
    } catch (const BackupArchiveError &e) {
        endProgress();
        return damaged(archive, e.message(), e.detail());
    }
    if (!m_missingVolume.isEmpty())
        return damaged(archive, QString(), QString());
    return failed(error, restore.currentFile(), error == 6 ? Damaged : WriteFailed);
}
