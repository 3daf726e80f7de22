#pragma once

#include "framework/system/replacingfile.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// Where an archive's bytes go. For a file, every volume is written under a temporary name beside
// its real one (the archive name for the first volume, the name with the extension replaced by the
// volume number for the others) and commit() renames them all only when the archive is complete;
// destroying the writer without commit() removes them. For a stream attached by the owner, bytes
// go straight to it and there is only one volume.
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
    // Closes the current volume and opens volume number volume() + 1; false when that volume's
    // name is the archive's own (an archive named "x.003" cannot have a third volume).
    bool nextVolume();
    // Renames every volume to its real name (the first volume last). A stream that is a file is
    // flushed; a pipe or socket is waited for until it has sent everything (a minute at most).
    bool commit();

private:
    QString m_archiveName;
    QIODevice *m_stream = nullptr;
    std::vector<std::unique_ptr<ReplacingFile>> m_volumes;
    QIODevice *m_device = nullptr;
    qint64 m_position = 0;
    int m_volume = 0;
};
