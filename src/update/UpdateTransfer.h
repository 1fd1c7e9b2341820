#pragma once

#include "net/Validator.h"
#include "update/ChunkRange.h"
#include "update/UpdateDownloadError.h"

#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace korvel {

class SynchronizedFileWriter;
class UpdateTransfer;

// The link between a running transfer and whoever may stop it; `running` is read and written on
// the download thread only.
struct UpdateTransferControl {
    UpdateTransfer* running = nullptr;
    bool aborted = false;
};

// One transfer of an update download, on the download thread: a ranged chunk, or the whole file as
// one stream. It checks the answer before a byte is written and writes each block straight into
// the archive through the writer, so that no more than one read buffer is ever held.
//
// A chunk takes only a 206 that names the probed version of the file by the same validator (when
// the probe named one), whose Content-Range is exactly the range asked for out of the file's probed
// length, and exactly the range's length of body; nothing past the range end is written. A
// stream takes only a 200 (a 206 or a 204 to a plain GET is not the archive) and, when the answer
// announces a length, exactly that many bytes; a stream that announces more than `maxBytes`, or
// whose body without a length runs past it, is refused before a byte past it is written.
// Redirections are followed by hand, hop by hop, as RedirectPolicy allows. Ends by calling
// `finished` once, on the thread, and deleting itself.
class UpdateTransfer : public QObject {
public:
    using Result = std::expected<void, UpdateDownloadError>;

    struct Input {
        QUrl url;
        std::optional<ChunkRange> range; // none: the whole file as one stream
        qint64 fileLength = -1; // the probed length, which a chunk's Content-Range must name
        Validator version; // the probed version, which a chunk must name; none: not compared
        qint64 maxBytes = 0; // the largest archive a stream takes
        std::shared_ptr<SynchronizedFileWriter> writer;
        // Body bytes received so far and the answer's announced length (-1 when none).
        std::function<void(qint64 received, qint64 expected)> progress;
        std::function<void()> alive; // a sign of life for the inactivity limit
        std::shared_ptr<UpdateTransferControl> control;
        std::function<void(Result)> finished;
    };

    static constexpr qint64 readBufferBytes = 256 * 1024;

    // A GET of url without the application's headers, without compression (so that byte ranges
    // mean bytes of the file) and over HTTP/1.1 (so that parallel chunks use parallel
    // connections). With a range, it carries "Range".
    static QNetworkRequest request(const QUrl& url, const std::optional<ChunkRange>& range = std::nullopt);

    static void start(QNetworkAccessManager& network, Input input);
    // Aborts the transfer that control belongs to, when it still runs; one that has not started
    // yet is aborted as it starts. On the download thread.
    static void abort(const std::shared_ptr<UpdateTransferControl>& control);

private:
    UpdateTransfer(QNetworkAccessManager& network, Input input);
    void send(const QNetworkRequest& request);
    void onHeaders();
    void onData();
    void onFinished();
    void fail(UpdateDownloadError error);
    // Ends the transfer now with the failure recorded.
    void stop();
    void finish(Result result);

    QNetworkAccessManager& m_network;
    Input m_in;
    QNetworkRequest m_sent; // the request of the hop under way
    QNetworkReply* m_reply = nullptr;
    int m_hops = 0; // redirections followed
    std::optional<QNetworkRequest> m_next; // the answer under way redirects there
    bool m_checked = false;
    qint64 m_expected = -1; // body bytes this answer must carry; -1: unknown
    qint64 m_received = 0;
    std::optional<UpdateDownloadError> m_failure;
    bool m_done = false;
};

} // namespace korvel
