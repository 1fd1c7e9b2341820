#pragma once

#include "account/FeedbackAttachment.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

class FeedbackDraft;

// Brings picked image files into the feedback draft: read, decoded, and, when a file is larger
// than the limit, re-encoded as JPEG until it fits. The work runs on the thread pool; the results
// reach the draft on the GUI thread, in the order the files were picked.
class FeedbackImageIntake {
public:
    static constexpr QSize thumbnailSize { 192, 144 };
    static constexpr int qualities[] = { 85, 70, 55, 40 };
    static constexpr int maxPasses = 6;
    static constexpr int minSide = 200;

    // What became of one file: an attachment, nothing (unreadable or not an image), or a file
    // that no re-encoding brought under the limit (its name).
    struct Outcome {
        std::optional<FeedbackAttachment> attachment;
        std::optional<QString> unreducibleName;
    };

    // The first files of paths, as many as the draft has free places now, taken in; the alert
    // text of the last file that could not be reduced goes to the draft's error. Attachments are
    // never added beyond maxImages, whatever happened to the draft meanwhile.
    static QCoro::Task<> addFiles(
        QPointer<FeedbackDraft> draft, QStringList paths, int maxImages, qint64 maxImageBytes);

    // Blocking: one file.
    static Outcome takeIn(const QString& path, qint64 maxImageBytes);
    // Blocking: the image as JPEG at 85, 70, 55 and 40 until one is at most maxBytes; else the
    // sides × 0.75 and again, six passes at most, never below 200 pixels a side.
    static std::optional<QByteArray> reencodeToFit(const QImage& image, qint64 maxBytes);
    // "image/png" for a ".png" name in any case, "image/jpeg" for anything else.
    static QString contentTypeOf(const QString& filename);
    // "<name> couldn't be reduced below the 5 MB limit.", translated.
    static QString unreducibleText(const QString& filename);
};

} // namespace korvel
