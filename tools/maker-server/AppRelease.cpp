/*
 * Holds the settings of the simulated release service: the offer, the archive bytes, and how
 * downloads answer. Setters replace a value and getters return a copy or a shared pointer under
 * one mutex, so no caller keeps a reference into the guarded state. Reading the range answer also
 * uses it up.
 */
#include "maker-server/AppRelease.h"

#include <QJsonValue>

namespace korvel::maker {

QByteArray AppRelease::demoArchive(qint64 bytes)
{
    // Left uninitialized because the loop writes every byte.
    QByteArray archive(bytes, Qt::Uninitialized);
    // A fixed xorshift sequence: cheap, and every offset holds a different-looking byte.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (qint64 i = 0; i < bytes; ++i) {
        // These shifts never turn a nonzero state into zero, so the sequence cannot get stuck; the
        // top eight bits become the byte.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        archive[i] = static_cast<char>(state >> 56);
    }
    return archive;
}

void AppRelease::offer(std::optional<Offer> offer)
{
    std::lock_guard lock(m_mutex);
    m_offer = std::move(offer);
}

std::optional<QJsonObject> AppRelease::offerJson() const
{
    std::lock_guard lock(m_mutex);
    if (!m_offer)
        return std::nullopt;
    QJsonObject json {
        { QStringLiteral("version"), m_offer->version },
        { QStringLiteral("release_notes"), m_offer->releaseNotes ? QJsonValue(*m_offer->releaseNotes) : QJsonValue() },
        { QStringLiteral("force_update"), m_offer->forceUpdate },
    };
    if (m_offer->minimumVersion)
        json.insert(QStringLiteral("minimum_version"), *m_offer->minimumVersion);
    return json;
}

void AppRelease::setArchive(QByteArray bytes)
{
    // A new array is swapped in and the old one is never modified, so a download holding the
    // earlier pointer finishes with consistent bytes.
    auto shared = std::make_shared<const QByteArray>(std::move(bytes));
    std::lock_guard lock(m_mutex);
    m_archive = std::move(shared);
}

std::shared_ptr<const QByteArray> AppRelease::archive() const
{
    std::lock_guard lock(m_mutex);
    return m_archive;
}

void AppRelease::setAcceptRanges(std::string value)
{
    std::lock_guard lock(m_mutex);
    m_acceptRanges = std::move(value);
}

std::string AppRelease::acceptRanges() const
{
    std::lock_guard lock(m_mutex);
    return m_acceptRanges;
}

void AppRelease::setRangeAnswer(RangeAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_rangeAnswer = answer;
}

RangeAnswer::Kind AppRelease::takeRangeAnswer()
{
    std::lock_guard lock(m_mutex);
    const RangeAnswer::Kind kind = m_rangeAnswer.kind;
    // With times at 2, two calls return the kind and the second resets the answer to honest. With
    // times at 0 the first test fails, so nothing is counted and the kind stays.
    if (m_rangeAnswer.times > 0 && --m_rangeAnswer.times == 0)
        m_rangeAnswer = {};
    return kind;
}

void AppRelease::setThrottle(std::uint64_t bytesPerSecond)
{
    std::lock_guard lock(m_mutex);
    m_throttle = bytesPerSecond;
}

std::uint64_t AppRelease::throttle() const
{
    std::lock_guard lock(m_mutex);
    return m_throttle;
}

} // namespace korvel::maker
