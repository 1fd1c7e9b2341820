#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace korvel {

// The body of an answer unpacked from its Content-Encoding as it streams in, never past a bound:
// what a few kilobytes on the wire unpack to is counted before it is held, so that an answer that
// unpacks to gigabytes is refused after the bound and not after gigabytes. Bytes without an
// encoding (or "identity") pass as they are; "gzip", "x-gzip" and "deflate" are inflated (also a
// gzip body of several members); any other encoding cannot be read.
class AnswerDecoding {
public:
    enum class Outcome {
        ok,
        tooLarge, // the body passed the bound
        unreadable, // not a stream of its encoding, or an encoding that cannot be read
    };

    AnswerDecoding(QByteArrayView contentEncoding, qint64 limit);
    ~AnswerDecoding();
    AnswerDecoding(const AnswerDecoding&) = delete;
    AnswerDecoding& operator=(const AnswerDecoding&) = delete;

    // Appends what `bytes`, the next piece of the body as it came, unpack to. Once the body passes
    // the bound it holds at most one byte past it, and tooLarge is final; so is unreadable.
    Outcome feed(QByteArrayView bytes, QByteArray& body);
    // The body has come whole: unreadable when a packed stream ended before its end.
    Outcome finish();

private:
    struct Inflater;
    qint64 m_limit = 0;
    bool m_unknown = false; // an encoding that cannot be read
    std::unique_ptr<Inflater> m_inflater; // none: the bytes pass as they are
    Outcome m_outcome = Outcome::ok;
};

} // namespace korvel
