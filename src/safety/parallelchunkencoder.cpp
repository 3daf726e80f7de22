#include "safety/parallelchunkencoder.h"

#include "safety/backupformat.h"

#include <QIODevice>

#include <memory>

namespace {

constexpr int kReadFailed = 1;

// Reads up to one piece, no more than limit bytes; -1 on a read error.
qint64 readPiece(QIODevice &source, QByteArray &piece, qint64 limit)
{
    piece.resize(qMin<qint64>(BackupFormat::kPieceSize, limit));
    qint64 got = 0;
    while (got < piece.size()) {
        const qint64 n = source.read(piece.data() + got, piece.size() - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    piece.resize(got);
    return got;
}

} // namespace

ParallelChunkEncoder::ParallelChunkEncoder(int level, int threads)
    : m_pipeline(
          [level] {
              auto encoder = std::make_shared<ChunkEncoder>(level);
              return [encoder](const QByteArray &piece, QByteArray &out) {
                  return int(encoder->encode(piece.constData(), int(piece.size()), out));
              };
          },
          threads)
{}

void ParallelChunkEncoder::start(QIODevice *source, qint64 size)
{
    abandon();
    m_source = source;
    m_remaining = size;
    m_sourceDone = size <= 0;
}

void ParallelChunkEncoder::abandon()
{
    m_pipeline.clear();
    m_frontTaken = false;
    m_sourceDone = true;
    m_source = nullptr;
}

void ParallelChunkEncoder::fill()
{
    while (!m_sourceDone && !m_pipeline.full()) {
        OrderedChunkPipeline::Slot &slot = m_pipeline.back();
        const qint64 got = readPiece(*m_source, slot.input, m_remaining);
        if (got == 0) {
            m_sourceDone = true;
            break;
        }
        slot.tag = got < 0 ? kReadFailed : 0;
        m_pipeline.submit(got > 0);
        m_remaining -= qMax<qint64>(got, 0);
        // A short piece is the member's last: were the file to grow meanwhile, another piece after
        // it would make the archive unreadable.
        if (got < BackupFormat::kPieceSize || m_remaining == 0)
            m_sourceDone = true;
    }
}

const ParallelChunkEncoder::Chunk *ParallelChunkEncoder::next()
{
    if (m_frontTaken)
        m_pipeline.pop();
    m_frontTaken = false;
    fill();
    if (m_pipeline.empty())
        return nullptr;
    const OrderedChunkPipeline::Slot &slot = m_pipeline.front();
    m_frontTaken = true;
    m_current.readFailed = slot.tag == kReadFailed;
    m_current.result = ChunkEncoder::Result(slot.result);
    m_current.piece = &slot.input;
    m_current.encoded = &slot.output;
    return &m_current;
}
