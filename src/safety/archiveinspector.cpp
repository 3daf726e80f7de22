#include "safety/archiveinspector.h"

#include "safety/archivereader.h"
#include "safety/backuparchiveerror.h"
#include "safety/backupformat.h"
#include "safety/chunkdecoder.h"
#include "safety/orderedchunkpipeline.h"

#include <QFile>

namespace {

constexpr int kStored = 1;

OrderedChunkPipeline::Job makeDecodeJob()
{
    auto decoder = std::make_shared<ChunkDecoder>();
    return [decoder](const QByteArray &payload, QByteArray &piece) {
        return int(decoder->decode(payload.constData(), int(payload.size()), piece));
    };
}

} // namespace

QList<ArchiveInspector::Member> ArchiveInspector::inspect(QIODevice &first, const VolumeOpener &openVolume,
                                                          const Progress &progress)
{
    ArchiveReader reader(&first);
    const ArchiveReader::Header header = reader.readHeader();
    std::unique_ptr<QIODevice> volume;
    QList<Member> members;
    // Compressed chunks are inflated on worker threads; their sizes are checked in order before
    // the next record is read.
    OrderedChunkPipeline pipeline(makeDecodeJob, 0);
    const auto acceptOldest = [&] {
        const OrderedChunkPipeline::Slot &slot = pipeline.front();
        if (slot.tag != kStored && slot.result != int(ChunkDecoder::Result::Ok))
            reader.refuse(ChunkDecoder::Result(slot.result));
        const qsizetype size = slot.tag == kStored ? slot.input.size() : slot.output.size();
        reader.acceptPiece(size);
        members.back().size += size;
        pipeline.pop();
        if (progress)
            progress(reader.decodedTotal(), header.totalSize);
    };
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
        for (;;) {
            if (pipeline.full())
                acceptOldest();
            OrderedChunkPipeline::Slot &slot = pipeline.back();
            const qint32 length = reader.readRawChunk(slot.input);
            if (length == 0)
                break;
            slot.tag = length < 0 ? kStored : 0;
            pipeline.submit(length > 0);
        }
        while (!pipeline.empty())
            acceptOldest();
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
