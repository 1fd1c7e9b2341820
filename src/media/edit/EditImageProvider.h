#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>

class QQmlEngine;

namespace korvel {

// Hands the editor's pictures (the picture under the circle, filmstrip thumbnails) to QML Image
// items as "image://korvel-edit/<id>". Pictures are published under a fresh id each time, so an
// Image reloads whenever its picture changes, and withdrawn when their owner no longer shows them.
class EditImageProvider final : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "korvel-edit";

    EditImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds the provider to engine unless it already has one under providerId.
    static void installOn(QQmlEngine* engine);

    // Publishes an image and returns its source URL.
    static QUrl publish(const QImage& image);
    static void withdraw(const QUrl& source);
    static int publishedCount();
};

} // namespace korvel
