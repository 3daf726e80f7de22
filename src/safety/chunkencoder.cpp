#include "safety/chunkencoder.h"

#include "safety/backupformat.h"

#include <zlib.h>

struct ChunkEncoder::Stream
{
    z_stream z{};
};

ChunkEncoder::ChunkEncoder(int level)
    : m_stream(std::make_unique<Stream>())
{
    m_started = deflateInit2(&m_stream->z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

ChunkEncoder::~ChunkEncoder()
{
    if (m_started)
        deflateEnd(&m_stream->z);
}

ChunkEncoder::Result ChunkEncoder::encode(const char *piece, int length, QByteArray &out)
{
    if (!m_started || deflateReset(&m_stream->z) != Z_OK)
        return Result::Failed;
    out.resize(BackupFormat::kPieceSize);
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece));
    z.avail_in = uInt(length);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    if (rc == Z_STREAM_END) {
        out.resize(qsizetype(z.total_out));
        return Result::Compressed;
    }
    out.clear();
    // Z_OK (and Z_BUF_ERROR, its twin when no progress was possible) mean the output buffer
    // filled before the stream ended.
    return rc == Z_OK || rc == Z_BUF_ERROR ? Result::Stored : Result::Failed;
}
