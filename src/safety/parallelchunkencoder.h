#pragma once

#include "safety/chunkencoder.h"
#include "safety/orderedchunkpipeline.h"

class QIODevice;

// Reads a member's pieces of 16384 bytes and encodes them on worker threads, handing the chunks
// back in file order. The result is byte for byte the one a single ChunkEncoder gives, and memory
// stays at a few dozen pieces whatever the file sizes. Used from one thread.
class ParallelChunkEncoder
{
public:
    struct Chunk
    {
        ChunkEncoder::Result result = ChunkEncoder::Result::Failed;
        bool readFailed = false;             // the source could not be read; nothing else is valid
        const QByteArray *piece = nullptr;   // the raw piece (written as it is when stored)
        const QByteArray *encoded = nullptr; // the zlib stream (for a compressed chunk)
    };

    // threads <= 0: one worker per processor.
    explicit ParallelChunkEncoder(int level, int threads = 0);

    // Starts a member read from source (not owned; must outlive the member): at most size bytes,
    // the size the member was collected with, so that what is appended meanwhile is left out and
    // the archive holds no more than its header counts. Pieces of an earlier member still in flight
    // are dropped.
    void start(QIODevice *source, qint64 size);
    // The member's next chunk, or nullptr after its last. A piece shorter than 16384 bytes is the
    // last one. The chunk stays valid until the next call of next(), start() or abandon(). A chunk
    // with readFailed ends the member.
    const Chunk *next();
    // Drops the pieces read ahead (waits for those being encoded).
    void abandon();

private:
    void fill();

    OrderedChunkPipeline m_pipeline;
    Chunk m_current;
    QIODevice *m_source = nullptr;
    qint64 m_remaining = 0;
    bool m_sourceDone = true;
    bool m_frontTaken = false;
};
