#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUuid>

namespace korvel {

// One image attached to the feedback: what is uploaded, under which name and type, and a small
// picture of it for the page.
struct FeedbackAttachment {
    QUuid id;
    QImage thumbnail;
    QByteArray data; // the file's own bytes, or the re-encoded JPEG
    QString filename;
    QString mimeType; // "image/png" or "image/jpeg"
};

} // namespace korvel
