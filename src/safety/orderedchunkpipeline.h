#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A ring of slots worked on by a pool of threads and handed back in the order they were filled.
// The owner fills back(), submits it, and takes front() once done; at most slotCount() slots are in
// flight, so memory stays bounded whatever the amount of data. Chunks are independent zlib
// streams, so working them in parallel changes nothing in the result. Used from one thread.
class OrderedChunkPipeline
{
public:
    struct Slot
    {
        QByteArray input;
        QByteArray output;
        int result = 0; // what the job returned
        int tag = 0;    // the owner's, untouched by the pipeline
    };
    // Works one slot: reads input, writes output, returns the result.
    using Job = std::function<int(const QByteArray &input, QByteArray &output)>;

    // makeJob is called once on each worker thread, so every worker keeps its own state.
    // threads <= 0: one worker per processor. Four slots per worker.
    OrderedChunkPipeline(const std::function<Job()> &makeJob, int threads);
    ~OrderedChunkPipeline();
    OrderedChunkPipeline(const OrderedChunkPipeline &) = delete;
    OrderedChunkPipeline &operator=(const OrderedChunkPipeline &) = delete;

    bool full() const { return m_count == m_slots.size(); }
    bool empty() const { return m_count == 0; }
    int slotCount() const { return int(m_slots.size()); }

    // The next free slot (only when not full).
    Slot &back() { return m_slots[(m_head + m_count) % m_slots.size()].slot; }
    // Queues back(): for the workers when work is true, else as it stands (already done).
    void submit(bool work = true);
    // The oldest slot, once done (only when not empty).
    Slot &front();
    void pop();
    // Drops every slot (waits for those being worked on).
    void clear();

private:
    struct Entry
    {
        Slot slot;
        bool done = false;
    };

    std::vector<Entry> m_slots;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_jobDone;
    std::deque<Entry *> m_jobs;
    bool m_stopping = false;
    size_t m_head = 0;
    size_t m_count = 0;
};
