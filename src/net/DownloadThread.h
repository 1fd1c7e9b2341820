#pragma once

#include <QThread>

#include <functional>

class QNetworkAccessManager;
class QObject;

namespace korvel {

// A thread of its own with a network access manager that lives on it, for transfers whose bytes
// must not pass through the GUI thread. Stopped by the destructor, which also ends whatever still
// runs there.
class DownloadThread {
public:
    // makeNetwork (called on the thread) makes its network access manager; none: a plain one.
    explicit DownloadThread(std::function<QNetworkAccessManager*()> makeNetwork = {});
    ~DownloadThread();
    DownloadThread(const DownloadThread&) = delete;
    DownloadThread& operator=(const DownloadThread&) = delete;

    // Runs fn on the thread, on its next turn, with the thread's network access manager. Callable
    // from any thread.
    void post(std::function<void(QNetworkAccessManager&)> fn);

private:
    QThread m_thread;
    QObject* m_anchor = nullptr; // lives on the thread; parent of the network access manager
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace korvel
