#pragma once

#include "safety/archiveinspector.h"
#include "safety/tzbbackupfile.h"

#include <QStringList>

class QTextStream;

// The command-line archive tool for administrators and scheduled jobs:
//   create <directory> <archive> [--volume-size BYTES] [--level fastest|none|default|max] [--recursive]
//     [--force] (the program's database is archived from a snapshot; files deleted meanwhile are
//     named; refuses an archive inside the directory, and an existing file that is not an
//     archive, or not a volume where a volume would go, unless forced)
//   list <archive>
//   verify <archive>
//   extract <archive> <directory> [--mode all|no-overwrite|newer|existing|existing-newer]
//     (every member goes into the directory itself; of members with one file name only the first
//     is extracted, the others are named and the exit code is WriteFailed; refused while the
//     program holds the directory's lock, which is held meanwhile; the lock file is never restored)
// Progress goes to the terminal when there is one; results to out, problems to err. An interrupt
// (SIGINT, SIGTERM) stops create and extract at the next chunk; what they had not finished is
// removed and the exit code is Stopped.
class ArchiveTool
{
public:
    enum ExitCode {
        Ok = 0,
        Usage = 1,
        MissingFile = 2, // source, archive or volume not found or cannot be opened (or a source that cannot be read)
        Damaged = 3,     // the archive is damaged
        WriteFailed = 4, // the archive or an extracted file could not be written
        Stopped = 5,     // stopped before the end
        Refused = 6      // nothing done: the archive would overwrite what it must not, or the directory is in use
    };

    ArchiveTool(QTextStream &out, QTextStream &err, bool showProgress);

    // arguments without the program name.
    int run(const QStringList &arguments);

private:
    int create(const QStringList &args, qint32 volumeSize, int level, bool recursive, bool force);
    // Whether path would lie in directory or below it (links resolved).
    static bool isInside(const QString &path, const QString &directory);
    // Whether path starts as one of our archives.
    static bool isArchive(const QString &path);
    // Whether path starts as a second or later volume of one of our archives.
    static bool isVolume(const QString &path);
    int list(const QString &archive);
    int verify(const QString &archive);
    int extract(const QString &archive, const QString &directory, int mode);
    // Ok when the archive can be opened; else says why and gives MissingFile.
    int checkArchive(const QString &archive);
    // Reads the archive and its volumes; a volume that cannot be opened is noted in m_missingVolume.
    QList<ArchiveInspector::Member> inspect(const QString &archive, const ArchiveInspector::Progress &progress);
    // Reports damage (or the missing volume) and gives the exit code.
    int damaged(const QString &archive, const QString &message, const QString &detail);
    // Reports an operation's error code (0: stopped) and gives the exit code.
    int failed(int error, const QString &file, int exitCode);
    void progress(const QString &name, int percent);
    // A progress handler that shows progress and asks to stop once an interrupt has come.
    TZBBackupFile::TProgressEvent progressUntilStopped();
    void endProgress();

    QTextStream &m_out;
    QTextStream &m_err;
    bool m_showProgress;
    bool m_progressShown = false;
    QString m_missingVolume;
};
