#pragma once

#include <QByteArray>

#include <memory>

// Encodes one piece (1..16384 bytes) of a member as a chunk: a complete zlib stream of its own
// (level as given, window bits 15, memory level 8, default strategy, one deflate with Z_FINISH
// into 16384 bytes), or the raw piece when the stream does not end within those 16384 bytes.
// The zlib state is reused between pieces; a reset stream encodes exactly as a new one, so no
// state carries over. Not thread-safe; use one encoder per thread.
class ChunkEncoder
{
public:
    enum class Result { Compressed, Stored, Failed };

    explicit ChunkEncoder(int level);
    ~ChunkEncoder();
    ChunkEncoder(const ChunkEncoder &) = delete;
    ChunkEncoder &operator=(const ChunkEncoder &) = delete;

    // Compressed: out holds the zlib stream. Stored: out is left empty and the piece is written
    // as it is. Failed: zlib could not start or returned an error.
    Result encode(const char *piece, int length, QByteArray &out);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_started = false;
};
