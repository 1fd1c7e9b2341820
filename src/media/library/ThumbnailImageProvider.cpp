#include "media/library/ThumbnailImageProvider.h"

#include "core/Files.h"
#include "media/library/ThumbnailService.h"

#include <QQmlEngine>
#include <QRunnable>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

namespace korvel {

namespace {

constexpr int defaultPixelSize = 170;

// What a request and its job share: the job hands its picture over only while the response is
// still there to take it.
struct Exchange {
    std::mutex lock;
    class ThumbnailResponse* response = nullptr;
    std::atomic<bool> cancelled = false;
};

class ThumbnailResponse final : public QQuickImageResponse {
public:
    explicit ThumbnailResponse(std::shared_ptr<Exchange> exchange)
        : m_exchange(std::move(exchange))
    {
        m_exchange->response = this;
        // The engine's image reader asks on a thread of its own and releases a response once it
        // has finished. A response its job finishes after the engine went (a window closed while
        // thumbnails were still being made) reaches no one: it is released with the reader's
        // thread instead, as any object living there.
        connect(thread(), &QThread::finished, this, &QObject::deleteLater);
    }
    ~ThumbnailResponse() override
    {
        std::lock_guard lock(m_exchange->lock);
        m_exchange->response = nullptr;
    }
    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    void cancel() override { m_exchange->cancelled = true; }

    // Called by the job, under the exchange's lock.
    void deliver(QImage image)
    {
        m_image = std::move(image);
        Q_EMIT finished();
    }

private:
    std::shared_ptr<Exchange> m_exchange;
    QImage m_image;
};

class ThumbnailJob final : public QRunnable {
public:
    ThumbnailJob(ThumbnailService& service, std::shared_ptr<Exchange> exchange, QString path, int pixelSize)
        : m_service(service)
        , m_exchange(std::move(exchange))
        , m_path(std::move(path))
        , m_pixelSize(pixelSize)
    {
    }
    void run() override
    {
        QImage image;
        // A cell scrolled away before its turn needs no picture.
        if (!m_exchange->cancelled && !m_path.isEmpty())
            image = m_service.thumbnail(m_path, m_pixelSize);
        std::lock_guard lock(m_exchange->lock);
        if (m_exchange->response)
            m_exchange->response->deliver(std::move(image));
    }

private:
    ThumbnailService& m_service;
    std::shared_ptr<Exchange> m_exchange;
    QString m_path;
    int m_pixelSize;
};

} // namespace

ThumbnailImageProvider::ThumbnailImageProvider(ThumbnailService& service)
    : m_service(service)
{
}

QQuickImageResponse* ThumbnailImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    const int pixelSize = std::max(requestedSize.width(), requestedSize.height()) > 0
        ? std::max(requestedSize.width(), requestedSize.height())
        : defaultPixelSize;
    auto exchange = std::make_shared<Exchange>();
    auto* response = new ThumbnailResponse(exchange);
    m_service.pool().start(new ThumbnailJob(m_service, exchange, pathOf(id), pixelSize));
    return response;
}

void ThumbnailImageProvider::installOn(QQmlEngine* engine)
{
    const QString id = QLatin1StringView(providerId);
    if (engine && !engine->imageProvider(id))
        engine->addImageProvider(id, new ThumbnailImageProvider(ThumbnailService::shared()));
}

QUrl ThumbnailImageProvider::source(const QString& path, int generation)
{
    // The path as one segment that no URL handling changes.
    const QByteArray encoded
        = files::encodeName(path).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(QLatin1StringView(providerId), QString::fromLatin1(encoded), QString::number(generation)));
}

QString ThumbnailImageProvider::pathOf(const QString& id)
{
    const QString segment = id.section(QLatin1Char('/'), 0, 0);
    const auto decoded = QByteArray::fromBase64Encoding(
        segment.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QString path = files::decodeName(*decoded);
    return path.startsWith(QLatin1Char('/')) ? path : QString();
}

} // namespace korvel
