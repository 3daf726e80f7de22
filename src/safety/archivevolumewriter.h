#pragma once

#include "framework/system/replacingfile.h"

#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

// Where an archive's bytes go. For a file, every volume is written under a temporary name beside
// its real one (the archive name for the first volume, the name with the extension replaced by the
// volume number for the others). finishVolume() flushes it to the medium, closes it and gives it
// its real name, so that the medium may be swapped before the next volume; commit() does so for
// the last. Destroying the writer removes the volume not finished; those finished stay. For a
// stream attached by the owner, bytes go straight to it and there is only one volume.
class ArchiveVolumeWriter
{
public:
    explicit ArchiveVolumeWriter(QString archiveName);
    explicit ArchiveVolumeWriter(QIODevice *stream);
    ~ArchiveVolumeWriter();
    ArchiveVolumeWriter(const ArchiveVolumeWriter &) = delete;
    ArchiveVolumeWriter &operator=(const ArchiveVolumeWriter &) = delete;

    // Opens the first volume.
    bool open();
    bool write(const char *data, qint64 length);
    bool writeInt32(qint32 value);
    // Bytes written to the current volume.
    qint64 position() const { return m_position; }
    int volume() const { return m_volume; }
    // False for a stream, which has one volume only.
    bool canSpan() const { return m_stream == nullptr; }
    // Flushes the current volume to its medium, closes it and renames it to its real name.
    bool finishVolume();
    // Opens volume number volume() + 1 once the current one is finished; false when that volume's
    // name is the archive's own (an archive named "x.003" cannot have a third volume).
    bool nextVolume();
    // Finishes the last volume (without waiting for the medium). A stream that is a file is flushed; a pipe or socket
    // is waited for until it has sent everything (a minute at most).
    bool commit();
    // Volumes created from now on are private (see ReplacingFile::setPrivate()).
    void setPrivate(bool on) { m_private = on; }
    // The real names of the volumes finished, in order.
    const QStringList &finished() const { return m_finished; }

private:
    bool finish(bool toMedium);

    QString m_archiveName;
    QIODevice *m_stream = nullptr;
    std::unique_ptr<ReplacingFile> m_current;
    QStringList m_finished;
    QIODevice *m_device = nullptr;
    qint64 m_position = 0;
    int m_volume = 0;
    bool m_private = false;
};
