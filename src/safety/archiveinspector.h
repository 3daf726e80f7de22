#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

// Reads a whole archive, decoding every chunk and writing nothing: the members it holds, or a
// BackupArchiveError (with a detail saying where and what) at the first damage.
class ArchiveInspector
{
public:
    struct Member
    {
        QByteArray name;     // as stored (GB2312)
        qint32 dateTime = 0; // MS-DOS date-time
        qint64 size = 0;     // decoded bytes
    };
    // The next volume with the given number (2..999), or null when it cannot be opened.
    using VolumeOpener = std::function<std::unique_ptr<QIODevice>(int number)>;
    // Bytes decoded so far and the header's total size.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // first must be open for reading; without an opener a volume change is damage.
    static QList<Member> inspect(QIODevice &first, const VolumeOpener &openVolume = {}, const Progress &progress = {});
    // The archive file archiveName and its continuation volumes beside it.
    static QList<Member> inspectFile(const QString &archiveName, const Progress &progress = {});
};
