#include "safety/chunkdecoder.h"

#include "safety/backupformat.h"

#include <zlib.h>

struct ChunkDecoder::Stream
{
    z_stream z{};
};

ChunkDecoder::ChunkDecoder()
    : m_stream(std::make_unique<Stream>())
{
    m_started = inflateInit2(&m_stream->z, 15) == Z_OK;
}

ChunkDecoder::~ChunkDecoder()
{
    if (m_started)
        inflateEnd(&m_stream->z);
}

ChunkDecoder::Result ChunkDecoder::decode(const char *payload, int length, QByteArray &out)
{
    if (!m_started || inflateReset(&m_stream->z) != Z_OK)
        return Result::Failed;
    out.resize(BackupFormat::kPieceSize);
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(payload));
    z.avail_in = uInt(length);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR || rc == Z_NEED_DICT) {
        out.clear();
        return Result::Failed;
    }
    if (rc != Z_STREAM_END || z.avail_in != 0 || z.total_out == 0) {
        out.clear();
        return Result::Unfinished;
    }
    out.resize(qsizetype(z.total_out));
    return Result::Ok;
}
