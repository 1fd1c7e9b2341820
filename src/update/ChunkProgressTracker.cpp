/*
 * Keeps the latest byte count of each chunk and hands their sum, divided by the total, to a
 * callback. Storing and summing share one lock; the callback runs after it, so calls from
 * different threads may overlap or arrive out of order.
 */
#include "update/ChunkProgressTracker.h"

#include <numeric>

namespace korvel {

// A negative chunk count is taken as 0, and then every update is ignored.
ChunkProgressTracker::ChunkProgressTracker(int chunks, qint64 total, std::function<void(double)> report)
    : m_receivedByChunk(static_cast<std::size_t>(std::max(chunks, 0)), 0)
    , m_total(total)
    , m_report(std::move(report))
{
}

void ChunkProgressTracker::update(int chunkIndex, qint64 received)
{
    qint64 sum = 0;
    {
        std::lock_guard lock(m_mutex);
        if (chunkIndex < 0 || static_cast<std::size_t>(chunkIndex) >= m_receivedByChunk.size())
            return;
        m_receivedByChunk[static_cast<std::size_t>(chunkIndex)] = received;
        sum = std::accumulate(m_receivedByChunk.begin(), m_receivedByChunk.end(), qint64 { 0 });
    }
    // A total of 0 or less reports nothing, which also avoids a division by zero.
    if (m_total > 0 && m_report)
        m_report(static_cast<double>(sum) / static_cast<double>(m_total));
}

} // namespace korvel
