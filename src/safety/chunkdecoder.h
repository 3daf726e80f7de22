#pragma once

#include <QByteArray>

#include <memory>

// Decodes the payload of a compressed chunk: one complete zlib stream that inflates to 1..16384
// bytes and leaves no input unread. Anything else is refused, so a damaged chunk can never pass
// as a shorter piece. The zlib state is reused between chunks. Not thread-safe.
class ChunkDecoder
{
public:
    enum class Result {
        Ok,
        Failed,    // zlib could not start, or reported corrupt data
        Unfinished // the stream does not end within 16384 bytes, ends early, or leaves input over
    };

    ChunkDecoder();
    ~ChunkDecoder();
    ChunkDecoder(const ChunkDecoder &) = delete;
    ChunkDecoder &operator=(const ChunkDecoder &) = delete;

    // Inflates payload into out (resized to the piece's length).
    Result decode(const char *payload, int length, QByteArray &out);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_started = false;
};
