#include "archivefuzzcheck.h"

#include "safety/archiveinspector.h"
#include "safety/backuparchiveerror.h"
#include "safety/tzbbackupfile.h"

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "archive check: %s\n", what);
    std::abort();
}

bool inspects(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        ArchiveInspector::inspect(buffer);
        return true;
    } catch (const BackupArchiveError &) {
        return false;
    }
}

} // namespace

bool checkArchiveBytes(const QByteArray &bytes)
{
    const bool inspected = inspects(bytes);
    QTemporaryDir tmp;
    const QString out = tmp.filePath("out");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TZBBackupFile restore;
    restore.setStream(&buffer);
    QSet<QString> chosen;
    restore.OnRestoreFile = [&chosen](QString &name, qint32, bool &) { chosen.insert(name); };
    restore.OnError = [](int, const QString &) {};
    bool restored = false;
    try {
        restored = restore.restore(TZBBackupFile::kStreamName, out);
    } catch (const BackupArchiveError &) {
    }
    if (restored != inspected)
        finding("inspection and restore disagree");
    if (QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size() > 1)
        finding("something was written beside the restore directory");
    const QFileInfoList written =
        QDir(out).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : written)
        if (f.isSymLink() || !f.isFile() || !chosen.contains(f.fileName()))
            finding("the restore directory holds an entry that is not a restored file");
    return restored;
}
