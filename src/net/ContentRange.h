#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <expected>
#include <optional>

namespace korvel {

// The part of a file that a 206 answer carries, as its "Content-Range" names it: bytes `first` to
// `last` (both inclusive) of a file of `total` bytes.
//
// Every ranged transfer judges its answer by the one rule of fits(): the range must be exactly the
// one asked for, of a file exactly as long as the one the other bytes came from, and the body as
// long as the range. Bytes that fit no such answer never reach a file.
struct ContentRange {
    qint64 first = 0;
    qint64 last = -1;
    qint64 total = -1;

    qint64 length() const { return last - first + 1; }

    // What is wrong with an answer's range or announced length.
    enum class Misfit {
        wrongRange, // no usable Content-Range, or another range or file length than asked
        tooLong, // more body than the range holds
        tooShort, // less body than the range holds
    };

    // "bytes FIRST-LAST/TOTAL" with FIRST <= LAST < TOTAL. None for any other form: also for an
    // unknown total ("*"), which cannot be held against the file, and for "bytes */TOTAL".
    static std::optional<ContentRange> parse(const QByteArray& value);

    // The range of a file of `total` bytes from `first` to its end.
    static ContentRange rest(qint64 first, qint64 total) { return { first, total - 1, total }; }

    // Whether an answer whose Content-Range reads `header` and that announces `announced` body
    // bytes (-1: no length) carries exactly `asked`.
    static std::expected<void, Misfit> fits(const QByteArray& header, qint64 announced, const ContentRange& asked);

    friend bool operator==(const ContentRange&, const ContentRange&) = default;
};

} // namespace korvel
