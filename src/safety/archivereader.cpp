#include "safety/archivereader.h"

#include "safety/backuparchiveerror.h"
#include "safety/backupformat.h"

#include <QIODevice>
#include <QtEndian>

#include <limits>

using namespace BackupFormat;

namespace {

// Growth allowed beyond the header's total: files may grow while they are being backed up.
constexpr qint64 kOutputMargin = 256LL * 1024 * 1024;

qint64 outputCap(qint32 total)
{
    if (total == std::numeric_limits<qint32>::max()) // a writer saturates the total beyond 2 GiB
        return std::numeric_limits<qint64>::max();
    return 2 * qint64(qMax(total, 0)) + kOutputMargin;
}

} // namespace

ArchiveReader::ArchiveReader(QIODevice *device)
    : m_device(device)
{
    m_payload.resize(kPieceSize);
}

void ArchiveReader::fail(int kind, const QString &what) const
{
    throw BackupArchiveError(BackupArchiveError::Kind(kind),
                             QStringLiteral("第%1卷，偏移%2：%3").arg(m_volume).arg(m_offset).arg(what));
}

void ArchiveReader::expect(State state) const
{
    if (m_state != state)
        fail(BackupArchiveError::Invalid, QStringLiteral("读取顺序错误"));
}

void ArchiveReader::readExactly(char *data, qint64 length, bool header)
{
    qint64 got = 0;
    while (got < length) {
        const qint64 n = m_device->read(data + got, length - got);
        if (n < 0)
            fail(BackupArchiveError::Unreadable, m_device->errorString());
        // A pipe or socket has nothing yet rather than nothing more until waiting says so.
        if (n == 0 && m_device->isSequential() && m_device->waitForReadyRead(kStreamWaitMs))
            continue;
        if (n == 0)
            fail(header ? BackupArchiveError::Unreadable : BackupArchiveError::Invalid,
                 QStringLiteral("文件在此处提前结束"));
        got += n;
        m_offset += n;
    }
}

bool ArchiveReader::atEnd()
{
    char byte;
    for (;;) {
        const qint64 n = m_device->peek(&byte, 1);
        if (n != 0)
            return false;
        if (!m_device->isSequential() || !m_device->waitForReadyRead(kStreamWaitMs))
            return true;
    }
}

qint32 ArchiveReader::readInt32(bool header)
{
    char bytes[4];
    readExactly(bytes, 4, header);
    return qFromLittleEndian<qint32>(bytes);
}

ArchiveReader::Header ArchiveReader::readHeader()
{
    expect(State::Header);
    const qint32 titleLength = readInt32(true);
    const qint64 left = m_device->isSequential() ? kMaxTitleLength : m_device->size() - m_device->pos();
    if (titleLength < 0 || titleLength > kMaxTitleLength || titleLength > left)
        fail(BackupArchiveError::Unreadable, QStringLiteral("标题长度%1不合理").arg(titleLength));
    QByteArray title(titleLength, Qt::Uninitialized);
    readExactly(title.data(), titleLength, true);
    Header h;
    h.totalSize = readInt32(true);
    h.memberCount = readInt32(true);
    if (h.memberCount < 0)
        fail(BackupArchiveError::Invalid, QStringLiteral("成员数%1为负").arg(h.memberCount));
    m_memberCount = h.memberCount;
    m_outputCap = outputCap(h.totalSize);
    m_state = State::Record;
    return h;
}

ArchiveReader::Record ArchiveReader::readRecord()
{
    expect(State::Record);
    const qint32 length = readInt32();
    if (length == 0) {
        // A writer skips a counted file that is gone when its turn comes, so fewer members may
        // end the archive. An end marker before the counted members is damage, though (zeros in
        // place of the rest would otherwise pass for a complete archive), unless nothing follows.
        if (m_members < m_memberCount && !atEnd())
            fail(BackupArchiveError::Invalid,
                 QStringLiteral("只有%1个成员，文件头记有%2个").arg(m_members).arg(m_memberCount));
        m_state = State::Done;
        return Record{};
    }
    if (length < 0 || length > kMaxNameLength)
        fail(BackupArchiveError::Invalid, QStringLiteral("名称长度%1不合理").arg(length));
    QByteArray name(length, Qt::Uninitialized);
    readExactly(name.data(), length, false);
    if (name.startsWith(kVolumeMarker))
        return volumeChange(name);

    if (name != kFileListName && safeFileName(name).isEmpty())
        fail(BackupArchiveError::Invalid, QStringLiteral("成员名称不能用作文件名"));
    Record r;
    r.kind = Record::Kind::Member;
    r.name = name;
    r.dateTime = readInt32();
    if (name != kFileListName && ++m_members > m_memberCount)
        fail(BackupArchiveError::Invalid, QStringLiteral("成员多于文件头所记的%1个").arg(m_memberCount));
    m_continuation = false;
    readMagic();
    return r;
}

ArchiveReader::Record ArchiveReader::volumeChange(const QByteArray &name)
{
    // A block without chunks right after its member record may stand at the end of a full volume;
    // the member then continues in the next one.
    const bool memberOpen = m_blockEnded && (m_blockChunks == 0 ? !m_continuation : !m_lastPieceShort);
    if (!memberOpen)
        fail(BackupArchiveError::Invalid, QStringLiteral("换卷记录不在未写完的成员之后"));
    bool digits = name.size() == kVolumeRecordLength;
    for (qsizetype i = kVolumeMarkerLength; digits && i < name.size(); ++i)
        digits = name.at(i) >= '0' && name.at(i) <= '9';
    const int number = digits ? name.mid(kVolumeMarkerLength).toInt() : -1;
    if (number != m_volume + 1)
        fail(BackupArchiveError::Invalid, QStringLiteral("换卷记录“%1”不是第%2卷")
                                              .arg(QString::fromLatin1(name.toPercentEncoding()))
                                              .arg(m_volume + 1));
    Record r;
    r.kind = Record::Kind::VolumeChange;
    r.volume = number;
    m_continuation = true;
    m_state = State::Magic;
    return r;
}

void ArchiveReader::setDevice(QIODevice *device)
{
    expect(State::Magic);
    m_device = device;
    m_volume += 1;
    m_offset = 0;
    readMagic();
}

void ArchiveReader::readMagic()
{
    char magic[4];
    readExactly(magic, 4, false);
    if (memcmp(magic, kMagic, 4) != 0)
        fail(BackupArchiveError::Invalid, QStringLiteral("数据块缺少标记EC2"));
    m_blockChunks = 0;
    m_lastPieceShort = false;
    m_blockEnded = false;
    m_state = State::Chunks;
}

qint32 ArchiveReader::readRawChunk(QByteArray &payload)
{
    expect(State::Chunks);
    const qint32 length = readInt32();
    if (length == 0) {
        if (m_continuation && m_blockChunks == 0)
            fail(BackupArchiveError::Invalid, QStringLiteral("续卷的数据块没有数据"));
        m_state = State::Record;
        m_blockEnded = true;
        return 0;
    }
    if (length == std::numeric_limits<qint32>::min() || qAbs(length) > kPieceSize)
        fail(BackupArchiveError::Invalid, QStringLiteral("数据块长度%1不合理").arg(length));
    payload.resize(qAbs(length));
    readExactly(payload.data(), qAbs(length), false);
    ++m_blockChunks;
    return length;
}

void ArchiveReader::decode(const QByteArray &payload, QByteArray &piece)
{
    const ChunkDecoder::Result result = m_decoder.decode(payload.constData(), int(payload.size()), piece);
    if (result != ChunkDecoder::Result::Ok)
        refuse(result);
}

void ArchiveReader::refuse(ChunkDecoder::Result result) const
{
    if (result == ChunkDecoder::Result::Failed)
        fail(BackupArchiveError::Compression, QStringLiteral("zlib拒绝数据块"));
    fail(BackupArchiveError::Invalid, QStringLiteral("压缩数据块不完整"));
}

void ArchiveReader::acceptPiece(qsizetype size)
{
    if (m_lastPieceShort)
        fail(BackupArchiveError::Invalid, QStringLiteral("不足16384字节的数据块之后还有数据块"));
    m_decoded += size;
    if (m_decoded > m_outputCap)
        fail(BackupArchiveError::Invalid, QStringLiteral("解压后的数据超过文件头所记的大小"));
    m_lastPieceShort = size < kPieceSize;
}

bool ArchiveReader::readChunk(QByteArray &piece)
{
    const qint32 length = readRawChunk(m_payload);
    if (length == 0)
        return false;
    if (length < 0)
        piece.swap(m_payload);
    else
        decode(m_payload, piece);
    acceptPiece(piece.size());
    return true;
}
