#pragma once

#include "net/RedirectPolicy.h"
#include "net/TransportError.h"
#include "net/Validator.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace korvel {

// What the working file holds for a resumed transfer: its first `length` bytes of a file of `total`
// bytes (-1: the answer announced no length), which belong to the version of the file that
// `validator` names. Only a transfer whose file length is known continues: the rest of the file
// must be exactly the bytes from `length` to the end of that length.
struct PartialData {
    qint64 length = 0;
    qint64 total = -1;
    Validator validator;

    bool canResume() const { return length > 0 && total > length && !validator.isEmpty(); }
};

// How one attempt ended.
struct AttemptResult {
    enum class Kind {
        done, // the whole body is in the file
        rejected, // an answer whose status, range or length the download cannot use
        tooLarge, // a file larger than the download may be
        transport, // no complete answer
        file, // the file could not be written
        redirect, // a redirection that the policy refuses
        cancelled,
    };
    Kind kind = Kind::transport;
    int status = 0; // rejected
    QUrl url; // rejected: the address that answered
    TransportError transport; // transport
    int errorNumber = 0; // file
    RedirectError redirect; // redirect
    PartialData kept; // what the file holds afterwards
    qint64 size = -1; // tooLarge: the bytes the answer announced, or had sent when it was cut off
};

class DownloadAttempt;

// The state an attempt shares with whoever may stop it. The flags are set from any thread; the
// running attempt is read and written on the download thread only.
struct AttemptControl {
    std::atomic<bool> cancelled { false };
    std::atomic<bool> timedOut { false };
    std::atomic<qint64> received { 0 }; // body bytes taken so far, for the least rate
    DownloadAttempt* running = nullptr;
};

// The progress of one download across its attempts; used on the transfer thread only. Fractions
// never go back, also when an attempt has to start the file over.
struct DownloadProgressState {
    std::function<void(double)> report;
    double reported = 0;

    void update(double fraction);
};

// One transfer of a download, on the download thread: sends the request (following redirections
// by the policy), judges the answer's status and range, writes the body into the working file
// through a bounded read buffer and reports progress, all on that thread. Made on the thread with
// start(); ends by calling `finished` once, on the thread, and deleting itself.
//
// A continued transfer takes only the rest of the same file: a 206 that names the kept version by
// the same validator (an answer without it may be of another version), whose Content-Range runs
// from the kept length to the last byte of the file's known length, and no more body than that
// range.
// A 200 starts the file over and must bring as many bytes as it announces. An answer that does not
// fit is refused, the file is emptied and the next attempt starts from zero. A file larger than
// `maxBytes` is refused before a byte of it is written, by what the answer announces or, without a
// length, as soon as the body passes that size. A refused or stopped answer is let go of at once
// (the network layer ends its transfer), never aborted twice.
class DownloadAttempt : public QObject {
public:
    struct Input {
        QNetworkRequest request;
        int fd = -1; // the working file
        PartialData partial;
        qint64 maxBytes = 0; // the largest file taken
        qint64 readBufferBytes = 1 << 20;
        std::function<void()> alive; // a sign of life for the idle watchdog
        std::shared_ptr<DownloadProgressState> progress;
        std::shared_ptr<AttemptControl> control;
        std::function<void(AttemptResult)> finished;
    };

    static void start(QNetworkAccessManager& network, Input input);
    // Aborts the running request of the attempt that `control` belongs to, if it still runs. On the
    // download thread.
    static void abort(const std::shared_ptr<AttemptControl>& control);

private:
    enum class Mode { waitingForHeaders, redirect, body };

    DownloadAttempt(QNetworkAccessManager& network, Input input);
    void send(QNetworkRequest request);
    void onHeaders();
    void onData();
    void onFinished();
    void beginBody(PartialData kept, qint64 expected);
    void reject(int status);
    // size: the bytes the answer announced, or had sent by now.
    void refuseSize(qint64 size);
    void failFile(int errorNumber);
    void stop();
    void end(AttemptResult result);
    void finish(AttemptResult result);

    QNetworkAccessManager& m_network;
    Input m_in;
    QNetworkRequest m_current;
    QNetworkReply* m_reply = nullptr;
    Mode m_mode = Mode::waitingForHeaders;
    int m_hops = 0;
    int m_status = 0;
    QUrl m_location;
    qint64 m_offset = 0; // where the next body byte goes
    qint64 m_expected = -1; // body bytes the answer must carry; -1: unknown
    qint64 m_received = 0;
    PartialData m_kept;
    PartialData m_baseline; // what the file held when the current answer's body began
    bool m_done = false;
    std::vector<char> m_buffer;
};

} // namespace korvel
