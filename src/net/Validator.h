#pragma once

#include <QByteArray>

class QNetworkReply;

namespace korvel {

// What names the version of a file: an answer's strong ETag, else its Last-Modified. Bytes of one
// file taken from several answers (a continuation, ranges of one file) belong together only when
// each answer names the same version by the same header.
struct Validator {
    enum class Kind { none, etag, lastModified };
    Kind kind = Kind::none;
    QByteArray value;

    // The validator an answer gives. A weak ETag names a version whose bytes may differ, so an
    // answer that gives one has none for a range at all.
    static Validator of(const QNetworkReply& reply);

    // Whether an answer names this version: the header this validator came from, with the same
    // value, whatever it looks like. An answer that leaves it out says nothing of the version its
    // bytes belong to, and may be of another.
    bool namedBy(const QNetworkReply& reply) const;

    bool isEmpty() const { return kind == Kind::none || value.isEmpty(); }
    friend bool operator==(const Validator&, const Validator&) = default;
};

} // namespace korvel
