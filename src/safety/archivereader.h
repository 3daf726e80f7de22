#pragma once

#include "safety/chunkdecoder.h"

#include <QByteArray>

class QIODevice;

// Reads an archive record by record and checks every rule of the layout on the way, so that a
// damaged archive fails instead of yielding fewer or shorter members. Every failure throws
// BackupArchiveError: Unreadable for a header that cannot be read or a device error, Invalid for
// damage (short data, bad lengths, bad magic, a member name that cannot be a file name, a stream
// that does not end, a misplaced or malformed volume change, more members than the header counts,
// fewer unless the archive ends right after its end marker, or more output than the header
// allows), Compression for a chunk that zlib rejects.
//
// Call order: readHeader(); then readRecord() until End. After a Member or VolumeChange record
// call readChunk() until it returns false (the block's terminator); after a VolumeChange first
// switch to the next volume with setDevice().
class ArchiveReader
{
public:
    struct Header
    {
        qint32 totalSize = 0;
        qint32 memberCount = 0;
    };
    struct Record
    {
        enum class Kind { Member, VolumeChange, End };
        Kind kind = Kind::End;
        QByteArray name;     // Member: the stored name
        qint32 dateTime = 0; // Member: MS-DOS date-time
        int volume = 0;      // VolumeChange: the number of the next volume
    };

    // device is not owned and must be open for reading. A sequential device (a pipe, a process,
    // a socket) is waited for when it has no data yet; silent for a minute, it counts as ended.
    explicit ArchiveReader(QIODevice *device);

    Header readHeader();
    Record readRecord();
    // Decodes the current block's next piece into piece; false at the terminator.
    bool readChunk(QByteArray &piece);

    // readChunk() in three steps, for decoding on other threads: readRawChunk() reads the next
    // chunk's payload and gives its length (0 at the terminator, negative for a stored piece);
    // decode() inflates a compressed payload (on any thread with its own ChunkDecoder, or here);
    // acceptPiece() checks each piece's decoded size, in order, before the next record is read.
    qint32 readRawChunk(QByteArray &payload);
    void decode(const QByteArray &payload, QByteArray &piece);
    void acceptPiece(qsizetype size);
    // Throws the error for a ChunkDecoder result other than Ok.
    [[noreturn]] void refuse(ChunkDecoder::Result result) const;

    // Continues in the next volume after a VolumeChange record.
    void setDevice(QIODevice *device);

    int volume() const { return m_volume; }
    // Bytes read from the current volume.
    qint64 offset() const { return m_offset; }
    // Bytes decoded so far, over all members.
    qint64 decodedTotal() const { return m_decoded; }

private:
    enum class State { Header, Record, Magic, Chunks, Done };

    [[noreturn]] void fail(int kind, const QString &what) const;
    void readExactly(char *data, qint64 length, bool header);
    // True when the device has no byte left (a pipe is waited for).
    bool atEnd();
    qint32 readInt32(bool header = false);
    void readMagic();
    Record volumeChange(const QByteArray &name);
    void expect(State state) const;

    QIODevice *m_device;
    ChunkDecoder m_decoder;
    QByteArray m_payload;
    State m_state = State::Header;
    qint64 m_offset = 0;
    int m_volume = 1;
    qint32 m_memberCount = 0;
    qint32 m_members = 0;
    qint64 m_decoded = 0;
    qint64 m_outputCap = 0;
    int m_blockChunks = 0;
    bool m_continuation = false;
    bool m_lastPieceShort = false;
    bool m_blockEnded = false;
};
