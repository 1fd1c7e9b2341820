/*
 * Serves images to QML from a process-wide table keyed by a running number. publish adds an image
 * and returns its URL, requestImage looks it up by the id in that URL, and withdraw removes it.
 * The table lives outside the provider objects, so publishing works without an engine.
 */
#include "media/edit/EditImageProvider.h"

#include <QQmlEngine>

#include <atomic>

namespace korvel {

namespace {

struct Published {
    QMutex mutex;
    QHash<QString, QImage> images;
    // Atomic, because publish takes its number before it locks the mutex.
    std::atomic<quint64> next { 1 };
};

Published& published()
{
    static Published p;
    return p;
}

QString idOf(const QUrl& source)
{
    if (source.scheme() != QLatin1StringView("image")
        || source.host() != QLatin1StringView(EditImageProvider::providerId))
        return {};
    // Drops the leading slash of the path, so "/7" becomes "7".
    return source.path().mid(1);
}

} // namespace

EditImageProvider::EditImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage EditImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QImage image;
    {
        auto& p = published();
        QMutexLocker lock(&p.mutex);
        // Copying a QImage shares its pixels, so the lock is held briefly and scaling runs outside
        // it. An unknown id gives a null image.
        image = p.images.value(id);
    }
    if (size)
        *size = image.size();
    if (!image.isNull() && requestedSize.width() > 0 && requestedSize.height() > 0)
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void EditImageProvider::installOn(QQmlEngine* engine)
{
    const QString id = QLatin1StringView(providerId);
    // The engine takes ownership of the provider.
    if (engine && !engine->imageProvider(id))
        engine->addImageProvider(id, new EditImageProvider);
}

QUrl EditImageProvider::publish(const QImage& image)
{
    auto& p = published();
    const QString id = QString::number(p.next++);
    {
        QMutexLocker lock(&p.mutex);
        p.images.insert(id, image);
    }
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1StringView(providerId), id));
}

void EditImageProvider::withdraw(const QUrl& source)
{
    const QString id = idOf(source);
    if (id.isEmpty())
        return;
    auto& p = published();
    QMutexLocker lock(&p.mutex);
    p.images.remove(id);
}

int EditImageProvider::publishedCount()
{
    auto& p = published();
    QMutexLocker lock(&p.mutex);
    return int(p.images.size());
}

} // namespace korvel
