#include "net/AnswerDecoding.h"

#include <QList>

#include <zlib.h>

#include <algorithm>

namespace korvel {

namespace {

// How much is unpacked at one step: the body grows by no more than this past what it holds.
constexpr qint64 inflateStepBytes = 64 * 1024;

} // namespace

struct AnswerDecoding::Inflater {
    z_stream stream {};
    bool open = false;
    bool ended = false; // the current member of the stream is complete
    bool started = false; // bytes of a packed stream have come

    Inflater()
    {
        // 32 + 15: a zlib or a gzip stream, told apart by its header.
        open = inflateInit2(&stream, 32 + MAX_WBITS) == Z_OK;
    }
    ~Inflater()
    {
        if (open)
            inflateEnd(&stream);
    }
};

AnswerDecoding::AnswerDecoding(QByteArrayView contentEncoding, qint64 limit)
    : m_limit(limit)
{
    int packed = 0;
    for (const QByteArray& token : contentEncoding.toByteArray().split(',')) {
        const QByteArray name = token.trimmed().toLower();
        if (name.isEmpty() || name == "identity")
            continue;
        if (name == "gzip" || name == "x-gzip" || name == "deflate")
            ++packed;
        else
            m_unknown = true;
    }
    // One packing is read; one packed inside another is not.
    if (packed > 1)
        m_unknown = true;
    if (packed == 1 && !m_unknown) {
        m_inflater = std::make_unique<Inflater>();
        if (!m_inflater->open)
            m_unknown = true;
    }
}

AnswerDecoding::~AnswerDecoding() = default;

AnswerDecoding::Outcome AnswerDecoding::feed(QByteArrayView bytes, QByteArray& body)
{
    if (m_outcome != Outcome::ok)
        return m_outcome;
    if (m_unknown) {
        if (!bytes.isEmpty())
            m_outcome = Outcome::unreadable;
        return m_outcome;
    }
    if (!m_inflater) {
        const qint64 room = m_limit + 1 - body.size();
        body.append(bytes.first(std::min<qint64>(bytes.size(), std::max<qint64>(room, 0))));
        if (body.size() > m_limit)
            m_outcome = Outcome::tooLarge;
        return m_outcome;
    }

    z_stream& stream = m_inflater->stream;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    if (!bytes.isEmpty())
        m_inflater->started = true;
    for (;;) {
        if (m_inflater->ended) {
            if (stream.avail_in == 0)
                break;
            // Another member follows the one that ended.
            if (inflateReset(&stream) != Z_OK) {
                m_outcome = Outcome::unreadable;
                break;
            }
            m_inflater->ended = false;
        }
        const qint64 room = std::min(inflateStepBytes, m_limit + 1 - body.size());
        const qsizetype before = body.size();
        body.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(body.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        body.resize(before + room - stream.avail_out);
        if (body.size() > m_limit) {
            m_outcome = Outcome::tooLarge;
            break;
        }
        if (result == Z_STREAM_END) {
            m_inflater->ended = true;
            continue;
        }
        if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0))
            break; // all that these bytes hold is out
        if (result != Z_OK) {
            m_outcome = Outcome::unreadable;
            break;
        }
    }
    stream.next_in = nullptr;
    stream.avail_in = 0;
    if (m_outcome == Outcome::tooLarge)
        body.truncate(m_limit + 1);
    return m_outcome;
}

AnswerDecoding::Outcome AnswerDecoding::finish()
{
    if (m_outcome == Outcome::ok && m_inflater && m_inflater->started && !m_inflater->ended)
        m_outcome = Outcome::unreadable;
    return m_outcome;
}

} // namespace korvel
