#include "parallelchunkencoder.h"

#include "backupformat.h"

#include <QIODevice>

ParallelChunkEncoder::ParallelChunkEncoder(int level, int threads)
{
    if (threads <= 0)
        threads = int(qMax(1u, std::thread::hardware_concurrency()));
    // Four pieces per worker keep every worker busy while the writer catches up.
    m_slots.resize(size_t(threads) * 4);
    for (Slot &slot : m_slots)
        slot.chunk.piece.reserve(BackupFormat::kPieceSize);
    m_workers.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this, level] { work(level); });
}

ParallelChunkEncoder::~ParallelChunkEncoder()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobReady.notify_all();
    for (std::thread &t : m_workers)
        t.join();
}

void ParallelChunkEncoder::work(int level)
{
    ChunkEncoder encoder(level);
    for (;;) {
        Slot *slot = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_jobReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            slot = m_jobs.front();
            m_jobs.pop_front();
        }
        Chunk &c = slot->chunk;
        c.result = encoder.encode(c.piece.constData(), c.pieceLength, c.encoded);
        {
            std::lock_guard lock(m_mutex);
            slot->done = true;
        }
        m_jobDone.notify_all();
    }
}

void ParallelChunkEncoder::start(QIODevice *source)
{
    abandon();
    m_source = source;
    m_sourceDone = false;
}

void ParallelChunkEncoder::abandon()
{
    std::unique_lock lock(m_mutex);
    for (Slot *queued : m_jobs)
        queued->done = true;
    m_jobs.clear();
    // Slots already taken by a worker are still being written to; wait for them.
    m_jobDone.wait(lock, [this] {
        for (size_t i = 0; i < m_count; ++i)
            if (!m_slots[(m_head + i) % m_slots.size()].done)
                return false;
        return true;
    });
    m_head = 0;
    m_count = 0;
    m_headTaken = false;
    m_sourceDone = true;
    m_source = nullptr;
}

bool ParallelChunkEncoder::readPiece(Slot &slot)
{
    Chunk &c = slot.chunk;
    c.piece.resize(BackupFormat::kPieceSize);
    qint64 got = 0;
    while (got < BackupFormat::kPieceSize) {
        const qint64 n = m_source->read(c.piece.data() + got, BackupFormat::kPieceSize - got);
        if (n < 0) {
            c.readFailed = true;
            return true;
        }
        if (n == 0)
            break;
        got += n;
    }
    c.readFailed = false;
    c.pieceLength = int(got);
    c.piece.resize(got);
    return got > 0;
}

void ParallelChunkEncoder::fill()
{
    while (!m_sourceDone && m_count < m_slots.size()) {
        Slot &slot = m_slots[(m_head + m_count) % m_slots.size()];
        slot.done = false;
        if (!readPiece(slot)) {
            m_sourceDone = true;
            break;
        }
        ++m_count;
        if (slot.chunk.readFailed) {
            slot.done = true;
            m_sourceDone = true;
            break;
        }
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(&slot);
        }
        m_jobReady.notify_one();
    }
}

const ParallelChunkEncoder::Chunk *ParallelChunkEncoder::next()
{
    if (m_headTaken) {
        m_head = (m_head + 1) % m_slots.size();
        --m_count;
        m_headTaken = false;
    }
    fill();
    if (m_count == 0)
        return nullptr;
    Slot &head = m_slots[m_head];
    {
        std::unique_lock lock(m_mutex);
        m_jobDone.wait(lock, [&head] { return head.done; });
    }
    m_headTaken = true;
    return &head.chunk;
}
