/*
 * Runs an event loop on its own thread, with an anchor object that receives the posted functions
 * and owns the network access manager, so deleting the anchor there ends the transfers.
 */
#include "net/DownloadThread.h"

#include <QMetaObject>
#include <QNetworkAccessManager>

namespace korvel {

DownloadThread::DownloadThread(std::function<QNetworkAccessManager*()> makeNetwork)
{
    m_thread.setObjectName(QStringLiteral("korvel-download"));
    m_thread.start();
    m_anchor = new QObject;
    m_anchor->moveToThread(&m_thread);
    // Blocks until the manager exists, so makeNetwork may be captured by reference and post()
    // finds m_network set.
    QMetaObject::invokeMethod(
        m_anchor,
        [this, &makeNetwork] {
            m_network = makeNetwork ? makeNetwork() : new QNetworkAccessManager;
            m_network->setParent(m_anchor);
        },
        Qt::BlockingQueuedConnection);
}

DownloadThread::~DownloadThread()
{
    // Replies still running are the manager's children: they go with it, on their own thread.
    QMetaObject::invokeMethod(
        m_anchor, [anchor = m_anchor] { delete anchor; }, Qt::BlockingQueuedConnection);
    // Only after the anchor is gone: the blocking call above needs a running event loop.
    m_thread.quit();
    m_thread.wait();
}

void DownloadThread::post(std::function<void(QNetworkAccessManager&)> fn)
{
    QMetaObject::invokeMethod(
        m_anchor, [network = m_network, fn = std::move(fn)] { fn(*network); }, Qt::QueuedConnection);
}

} // namespace korvel
