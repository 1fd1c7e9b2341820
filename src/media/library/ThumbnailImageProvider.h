#pragma once

#include <QQuickAsyncImageProvider>
#include <QUrl>

class QQmlEngine;

namespace korvel {

class ThumbnailService;

// Serves the grid's "image://korvel-thumbnail/…" sources from the thumbnail service's threads.
class ThumbnailImageProvider final : public QQuickAsyncImageProvider {
public:
    static constexpr const char* providerId = "korvel-thumbnail";

    explicit ThumbnailImageProvider(ThumbnailService& service);
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // Adds the provider to the engine once.
    static void installOn(QQmlEngine* engine);
    // The source of the thumbnail of `path`; `generation` makes a new source for the same path.
    static QUrl source(const QString& path, int generation);
    // The path a source id names, empty when it names none.
    static QString pathOf(const QString& id);

private:
    ThumbnailService& m_service;
};

} // namespace korvel
