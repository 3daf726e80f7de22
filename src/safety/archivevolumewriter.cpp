#include "safety/archivevolumewriter.h"

#include "safety/backupformat.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A file system that cannot sync (EINVAL) has nothing to write out.
bool synced(int fd)
{
    return fsync(fd) == 0 || errno == EINVAL;
}

} // namespace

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

bool ArchiveVolumeWriter::finishVolume()
{
    return finish(true);
}

bool ArchiveVolumeWriter::finish(bool toMedium)
{
    if (!m_current)
        return false;
    QFileDevice &file = m_current->device();
    // On removable media the medium is taken out after the prompt: the bytes and the new name
    // must be on it by then, not in the page cache.
    if (!file.flush() || (toMedium && !synced(file.handle())) || !m_current->commit())
        return false;
    const QString name = m_current->target();
    m_current.reset();
    m_device = nullptr;
    if (toMedium) {
        const int dir = ::open(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        const bool renamed = dir >= 0 && synced(dir);
        if (dir >= 0)
            ::close(dir);
        if (!renamed)
            return false;
    }
    m_finished << name;
    return true;
}

bool ArchiveVolumeWriter::nextVolume()
{
    if (m_stream || m_current || m_volume >= BackupFormat::kMaxVolumeNumber)
        return false;
    const int number = m_volume + 1;
    const QString name = number == 1 ? m_archiveName : BackupFormat::volumeName(m_archiveName, number);
    // An archive named "x.003" would be its own third volume: committing it would overwrite one
    // with the other.
    if (number > 1 && name == m_archiveName)
        return false;
    auto file = std::make_unique<ReplacingFile>(name);
    file->setPrivate(m_private);
    if (!file->open())
        return false;
    m_device = &file->device();
    m_current = std::move(file);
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
    // No medium swap follows the last volume: the system writes it out in its own time.
    return finish(false);
}
