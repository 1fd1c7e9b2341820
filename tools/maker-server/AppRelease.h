#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace korvel::maker {

// How the release download answers a request for a byte range, for the next `times` such answers
// (0: every one until changed).
struct RangeAnswer {
    enum class Kind {
        honest, // 206 with exactly the range
        whole, // 200 with the whole file, as a server that ignores "Range"
        shortBody, // 206 naming the range, one byte short of it
        longBody, // 206 naming the range, one byte past it
    };
    Kind kind = Kind::honest;
    int times = 0;
};

// The application release the update service offers, and how its download behaves. Safe across
// threads: tests and the command line set it while the server's threads read it.
class AppRelease {
public:
    struct Offer {
        QString version;
        std::optional<QString> releaseNotes; // none: sent as null
        bool forceUpdate = false;
        std::optional<QString> minimumVersion; // none: left out
    };

    // `bytes` bytes that stand for a release archive: the same for the same size, and no two
    // 64 KiB blocks alike, so that a misplaced block shows.
    static QByteArray demoArchive(qint64 bytes);

    // What "/api/update/linux/qrt4410/" answers; none: 404.
    void offer(std::optional<Offer> offer);
    std::optional<QJsonObject> offerJson() const;

    // The archive "/api/update/linux/qrt4410/download/" serves; empty: 404.
    void setArchive(QByteArray bytes);
    std::shared_ptr<const QByteArray> archive() const;

    // The "Accept-Ranges" value of the download's answers; empty: an empty value, which announces
    // no ranges as an absent header would.
    void setAcceptRanges(std::string value);
    std::string acceptRanges() const;
    void setRangeAnswer(RangeAnswer answer);
    // Server side: the kind of the next ranged answer, counting it as used.
    RangeAnswer::Kind takeRangeAnswer();
    // Body bytes per second on each connection; 0: as fast as it goes.
    void setThrottle(std::uint64_t bytesPerSecond);
    std::uint64_t throttle() const;

private:
    mutable std::mutex m_mutex;
    std::optional<Offer> m_offer;
    std::shared_ptr<const QByteArray> m_archive = std::make_shared<const QByteArray>();
    std::string m_acceptRanges = "bytes";
    RangeAnswer m_rangeAnswer;
    std::uint64_t m_throttle = 0;
};

} // namespace korvel::maker
