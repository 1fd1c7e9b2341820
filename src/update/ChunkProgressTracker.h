#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>
#include <vector>

namespace korvel {

// The progress of one ranged attempt: each chunk reports how many of its bytes have arrived, from
// its own transfer's thread; the tracker reports the whole file's fraction.
class ChunkProgressTracker {
public:
    ChunkProgressTracker(int chunks, qint64 total, std::function<void(double)> report);

    // Records chunk's count (replacing its last one) and reports the fraction of the file, outside
    // the lock.
    void update(int chunkIndex, qint64 received);

private:
    std::mutex m_mutex;
    std::vector<qint64> m_receivedByChunk;
    qint64 m_total = 0;
    std::function<void(double)> m_report;
};

} // namespace korvel
