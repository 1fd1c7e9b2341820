#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "net/DownloadError.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace korvel {

class DownloadThread;
class NetworkReachability;
struct AttemptControl;
struct AttemptResult;
struct DownloadProgressState;
struct PartialData;
class PartFile;

// Downloads one file in a few attempts, resuming where an interrupted attempt stopped.
//
// A HEAD request first finds where the file really is, following redirections by RedirectPolicy;
// when that is another address, the transfer goes there as a plain GET with none of the request's
// headers. Each attempt writes into a ".part" file beside the destination on a thread of its own;
// an attempt cut off after some of the body continues the same file with "Range" and "If-Range"
// (the first answer's strong ETag, else its Last-Modified; without either, or without a known file
// length, it starts over). A fresh request takes only a 200 answer with as many bytes as it
// announces; a continued one a 206 that carries the validator of the first answer, whose
// Content-Range runs from where the file ends to the last byte of the same file length, with a body
// of exactly that range, or a 200 with the whole file again. An answer that does not fit empties
// the part file, and the next attempt starts from zero. Success renames the part file over the
// destination, which is not touched otherwise.
//
// Each file has a largest size that the caller gives for its kind: an answer that announces more,
// or whose body without a length runs past it, ends the download before a byte past it is written.
// An attempt ends as timed out when nothing arrives for the idle limit, and also when less than
// `minBytesPerWindow` arrives in one `rateWindow`: a server that trickles a byte now and then does
// not hold the download open for hours, a slow honest link still finishes.
//
// Attempts end early for good when the host is not found, when the system has no network, on a
// file that is too large, and on cancellation. Used on the GUI thread; the progress callback runs
// on the download thread.
class FileDownloader {
public:
    // A fraction from 0 to 1 of the whole file, reported only while the size is known.
    using Progress = std::function<void(double)>;
    // An answer whose status failed an attempt, with the address that gave it; on the GUI thread.
    using RejectedAnswer = std::function<void(int status, const QUrl& url)>;

    struct Limits {
        int attempts = 4;
        Nanos probeIdle = std::chrono::seconds(20);
        Nanos transferIdle = std::chrono::seconds(30);
        Nanos firstRetryWait = std::chrono::seconds(2); // doubled after each further failure
        Nanos rateWindow = std::chrono::seconds(60);
        qint64 minBytesPerWindow = 64 * 1024;
        qint64 readBufferBytes = 1 << 20;
    };

    // Makes the network access manager of the download thread, on that thread.
    using NetworkFactory = std::function<QNetworkAccessManager*()>;

    // probeNetwork serves the HEAD requests on the GUI thread; transferNetwork, when given, makes
    // the one of the transfers.
    FileDownloader(QNetworkAccessManager& probeNetwork, NetworkReachability& reachability, Limits limits,
        NetworkFactory transferNetwork = {});
    FileDownloader(QNetworkAccessManager& probeNetwork, NetworkReachability& reachability);
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    // Downloads request's address to destination (a file in an existing folder), a file of at most
    // maxBytes. onRejected hears of each answer that failed an attempt by its status, for the
    // caller's own line.
    QCoro::Task<std::expected<void, DownloadError>> download(QNetworkRequest request, QString destination,
        qint64 maxBytes, Progress progress = {}, CancelToken token = {}, RejectedAnswer onRejected = {});

    // Attempts whose transfer is under way on the download thread, not counting the waits between
    // them.
    int transfersUnderWay() const { return *m_transfers; }

    // The request of the transfer: request itself when its address is where the file is, else a
    // plain GET of the final address. A probe that fails, is refused a hop or is cancelled gives
    // request.
    QCoro::Task<QNetworkRequest> transferRequest(QNetworkRequest request, CancelToken token);

private:
    struct ProbeAnswer {
        int status = 0;
        QUrl location;
    };
    QCoro::Task<std::optional<ProbeAnswer>> head(QNetworkRequest request, CancelToken token);
    QCoro::Task<AttemptResult> attempt(QNetworkRequest request, const PartFile& file, PartialData partial,
        qint64 maxBytes, std::shared_ptr<DownloadProgressState> progress, CancelToken token);
    bool endsAttempts(const AttemptResult& result, const QUrl& url) const;

    QNetworkAccessManager& m_probeNetwork;
    NetworkReachability& m_reachability;
    Limits m_limits;
    std::unique_ptr<DownloadThread> m_thread;
    // Shared with the attempts, which may end after the downloader.
    std::shared_ptr<int> m_transfers = std::make_shared<int>(0);
};

} // namespace korvel
