#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "net/Validator.h"
#include "update/ChunkRange.h"
#include "update/UpdateDownloadError.h"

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
class SynchronizedFileWriter;
class UpdateTransfer;

// Fetches the application's update archive into a file: a HEAD probe first, then up to four
// ranged chunks over parallel connections into the pre-sized file when the server takes byte
// ranges and the file is larger than 1 MiB, else one stream. The whole download is tried up to
// four times, each attempt from scratch, with pauses of 2, 4 and 8 seconds; a cancellation ends
// it at once, and so does an archive larger than the limits' largest: refused by the length the probe
// or the answer announces before the file is made or a byte written, or, without a length, as soon
// as the stream passes it. An attempt that fails removes the file it made.
//
// The transfers run on a thread of their own with its own network access manager and write their
// bytes straight into the file there; the retry loop, the probe and the time limits run on the GUI
// thread on the application clock. Progress is reported on the download thread.
class UpdateDownloader {
public:
    using Result = std::expected<void, UpdateDownloadError>;
    // The fraction 0 to 1 of the whole file; only while its size is known.
    using Progress = std::function<void(double)>;

    struct Limits {
        int attempts = 4;
        Nanos firstPause = std::chrono::seconds(2); // doubled after each further failure
        Nanos probeTimeout = std::chrono::seconds(60);
        Nanos inactivity = std::chrono::seconds(30); // longest wait for further data
        Nanos total = std::chrono::seconds(300); // longest whole transfer
        qint64 maxArchiveBytes = qint64(1) << 30; // the largest archive, with a wide margin over any release
    };

    // What the HEAD probe found: the length (0 or less: none), whether the server takes byte
    // ranges, the address the file is at after redirections, and the version of the file that the
    // chunks must name (none: the server names none).
    struct Probe {
        qint64 length = 0;
        bool acceptsRanges = false;
        QUrl finalUrl;
        Validator validator;
    };

    static constexpr qint64 rangedThreshold = 1024 * 1024; // larger files go in chunks

    // probeNetwork serves the HEAD probes on the GUI thread.
    UpdateDownloader(QNetworkAccessManager& probeNetwork, Limits limits);
    explicit UpdateDownloader(QNetworkAccessManager& probeNetwork);
    ~UpdateDownloader();
    UpdateDownloader(const UpdateDownloader&) = delete;
    UpdateDownloader& operator=(const UpdateDownloader&) = delete;

    // The whole download with its retries.
    QCoro::Task<Result> downloadWithRetry(QUrl url, QString path, CancelToken token, Progress progress);
    // One attempt: the probe, then chunks or one stream.
    QCoro::Task<Result> downloadToFile(QUrl url, QString path, CancelToken token, Progress progress);
    // HEAD with redirections followed; never fails (a failure is a probe without length) and is not
    // cancelled: only transfers are.
    QCoro::Task<Probe> probeDownload(QUrl url);
    // All chunks of a file of `length` bytes from url into path, in parallel; when `version` names
    // one, every chunk must be of that version.
    QCoro::Task<Result> downloadRanged(
        QUrl url, QString path, qint64 length, CancelToken token, Progress progress, Validator version = {});
    // The whole file in one transfer, written to path as it arrives.
    QCoro::Task<Result> downloadSingleStream(QUrl url, QString path, CancelToken token, Progress progress);

private:
    struct TransferRequest;
    QCoro::Task<Result> runTransfer(TransferRequest transfer, CancelToken token);

    QNetworkAccessManager& m_probeNetwork;
    Limits m_limits;
    std::unique_ptr<DownloadThread> m_thread;
};

} // namespace korvel
