#pragma once

#include "chunkencoder.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

// Reads a member's pieces of 16384 bytes and encodes them on worker threads, handing the chunks
// back in file order. Each chunk is an independent zlib stream, so the result is byte for byte the
// one a single ChunkEncoder gives. At most slotCount() pieces are read ahead, so memory stays at
// slotCount() x (piece + encoded piece) whatever the file sizes. Used from one thread at a time.
class ParallelChunkEncoder
{
public:
    struct Chunk
    {
        ChunkEncoder::Result result = ChunkEncoder::Result::Failed;
        bool readFailed = false; // the source could not be read; nothing else is valid
        int pieceLength = 0;
        QByteArray piece;   // the raw piece (for a stored chunk)
        QByteArray encoded; // the zlib stream (for a compressed chunk)
    };

    // threads <= 0: one worker per processor.
    explicit ParallelChunkEncoder(int level, int threads = 0);
    ~ParallelChunkEncoder();
    ParallelChunkEncoder(const ParallelChunkEncoder &) = delete;
    ParallelChunkEncoder &operator=(const ParallelChunkEncoder &) = delete;

    // Starts a member read from source (not owned; must outlive the member). Pieces of an earlier
    // member still in flight are dropped.
    void start(QIODevice *source);
    // The member's next chunk, or nullptr after its last. The chunk stays valid until the next
    // call of next(), start() or abandon(). A chunk with readFailed ends the member.
    const Chunk *next();
    // Drops the pieces read ahead (waits for those being encoded).
    void abandon();

    int slotCount() const { return int(m_slots.size()); }

private:
    struct Slot
    {
        Chunk chunk;
        bool done = false;
    };

    void work(int level);
    void fill();
    bool readPiece(Slot &slot);

    std::vector<Slot> m_slots;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_jobDone;
    std::deque<Slot *> m_jobs;
    bool m_stopping = false;

    QIODevice *m_source = nullptr;
    bool m_sourceDone = true;
    bool m_headTaken = false;
    size_t m_head = 0;
    size_t m_count = 0;
};
