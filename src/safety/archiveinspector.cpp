#include "archiveinspector.h"

#include "archivereader.h"
#include "backuparchiveerror.h"
#include "backupformat.h"

#include <QFile>

QList<ArchiveInspector::Member> ArchiveInspector::inspect(QIODevice &first, const VolumeOpener &openVolume,
                                                          const Progress &progress)
{
    ArchiveReader reader(&first);
    const ArchiveReader::Header header = reader.readHeader();
    std::unique_ptr<QIODevice> volume;
    QList<Member> members;
    QByteArray piece;
    for (;;) {
        const ArchiveReader::Record record = reader.readRecord();
        if (record.kind == ArchiveReader::Record::Kind::End)
            return members;
        if (record.kind == ArchiveReader::Record::Kind::VolumeChange) {
            if (!openVolume)
                throw BackupArchiveError(BackupArchiveError::Invalid, QStringLiteral("数据流中不能换卷"));
            std::unique_ptr<QIODevice> next = openVolume(record.volume);
            if (!next)
                throw BackupArchiveError(BackupArchiveError::Unreadable,
                                         QStringLiteral("打不开第%1卷").arg(record.volume));
            reader.setDevice(next.get());
            volume = std::move(next);
        } else {
            members.append({record.name, record.dateTime, 0});
        }
        while (reader.readChunk(piece)) {
            members.back().size += piece.size();
            if (progress)
                progress(reader.decodedTotal(), header.totalSize);
        }
    }
}

QList<ArchiveInspector::Member> ArchiveInspector::inspectFile(const QString &archiveName, const Progress &progress)
{
    QFile file(archiveName);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupArchiveError(BackupArchiveError::Unreadable, file.errorString());
    const auto opener = [&archiveName](int number) -> std::unique_ptr<QIODevice> {
        auto next = std::make_unique<QFile>(BackupFormat::volumeName(archiveName, number));
        return next->open(QIODevice::ReadOnly) ? std::move(next) : nullptr;
    };
    return inspect(file, opener, progress);
}
