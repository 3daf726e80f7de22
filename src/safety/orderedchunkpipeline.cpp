#include "safety/orderedchunkpipeline.h"

OrderedChunkPipeline::OrderedChunkPipeline(const std::function<Job()> &makeJob, int threads)
{
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Four slots per worker keep every worker busy while the owner catches up.
    m_slots.resize(size_t(threads) * 4);
    m_workers.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i) {
        m_workers.emplace_back([this, job = makeJob()] {
            for (;;) {
                Entry *entry = nullptr;
                {
                    std::unique_lock lock(m_mutex);
                    m_jobReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                    if (m_stopping)
                        return;
                    entry = m_jobs.front();
                    m_jobs.pop_front();
                }
                entry->slot.result = job(entry->slot.input, entry->slot.output);
                {
                    std::lock_guard lock(m_mutex);
                    entry->done = true;
                }
                m_jobDone.notify_all();
            }
        });
    }
}

OrderedChunkPipeline::~OrderedChunkPipeline()
{
    clear();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobReady.notify_all();
    for (std::thread &t : m_workers)
        t.join();
}

void OrderedChunkPipeline::submit(bool work)
{
    Entry &entry = m_slots[(m_head + m_count) % m_slots.size()];
    ++m_count;
    {
        std::lock_guard lock(m_mutex);
        entry.done = !work;
        if (work)
            m_jobs.push_back(&entry);
    }
    if (work)
        m_jobReady.notify_one();
}

OrderedChunkPipeline::Slot &OrderedChunkPipeline::front()
{
    Entry &entry = m_slots[m_head];
    std::unique_lock lock(m_mutex);
    m_jobDone.wait(lock, [&entry] { return entry.done; });
    return entry.slot;
}

void OrderedChunkPipeline::pop()
{
    m_head = (m_head + 1) % m_slots.size();
    --m_count;
}

void OrderedChunkPipeline::clear()
{
    std::unique_lock lock(m_mutex);
    for (Entry *queued : m_jobs)
        queued->done = true;
    m_jobs.clear();
    // Slots a worker has taken are still being written to; wait for them.
    m_jobDone.wait(lock, [this] {
        for (size_t i = 0; i < m_count; ++i)
            if (!m_slots[(m_head + i) % m_slots.size()].done)
                return false;
        return true;
    });
    m_head = 0;
    m_count = 0;
}
