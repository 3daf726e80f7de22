#include "safety/archivevolumewriter.h"

#include "safety/backupformat.h"

#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

ArchiveVolumeWriter::ArchiveVolumeWriter(QString archiveName)
    : m_archiveName(std::move(archiveName))
{}

ArchiveVolumeWriter::ArchiveVolumeWriter(QIODevice *stream)
    : m_stream(stream)
{}

ArchiveVolumeWriter::~ArchiveVolumeWriter() = default;

bool ArchiveVolumeWriter::open()
{
    if (m_stream) {
        m_device = m_stream;
        m_volume = 1;
        return m_stream->isWritable();
    }
    return nextVolume();
}

bool ArchiveVolumeWriter::write(const char *data, qint64 length)
{
    if (!m_device || m_device->write(data, length) != length)
        return false;
    m_position += length;
    return true;
}

bool ArchiveVolumeWriter::writeInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return write(bytes, 4);
}

bool ArchiveVolumeWriter::nextVolume()
{
    if (m_stream || m_volume >= BackupFormat::kMaxVolumeNumber)
        return false;
    if (!m_volumes.empty() && !m_volumes.back()->close())
        return false;
    const int number = m_volume + 1;
    const QString name = number == 1 ? m_archiveName : BackupFormat::volumeName(m_archiveName, number);
    m_device = nullptr;
    // An archive named "x.003" would be its own third volume: committing it would overwrite one
    // with the other.
    if (number > 1 && name == m_archiveName)
        return false;
    auto file = std::make_unique<ReplacingFile>(name);
    if (!file->open())
        return false;
    m_device = &file->device();
    m_volumes.push_back(std::move(file));
    m_volume = number;
    m_position = 0;
    return true;
}

bool ArchiveVolumeWriter::commit()
{
    // A file takes writes into its buffer; a full disk shows only when the buffer goes out.
    if (auto *file = qobject_cast<QFileDevice *>(m_stream))
        return file->flush();
    // A pipe or socket holds what it has not sent yet; a receiver that went away shows only here.
    if (m_stream) {
        while (m_stream->bytesToWrite() > 0)
            if (!m_stream->waitForBytesWritten(BackupFormat::kStreamWaitMs))
                return false;
        return true;
    }
    for (auto it = m_volumes.rbegin(); it != m_volumes.rend(); ++it)
        if (!(*it)->commit())
            return false;
    return true;
}
