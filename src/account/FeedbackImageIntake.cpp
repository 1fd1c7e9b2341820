/*
 * Turns picked files into attachments and puts them into the draft. addFiles cuts the list to the
 * free places, runs takeIn for each path away from the draft, then returns to the draft with the
 * outcomes. takeIn keeps a file's own bytes when they fit and otherwise hands the decoded image to
 * reencodeToFit, which trades quality first and size second. The draft is touched only before and
 * after the blocking work, never within it.
 */
#include "account/FeedbackImageIntake.h"

#include "account/FeedbackDraft.h"
#include "core/Blocking.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <turbojpeg.h>

#include <memory>
#include <vector>

namespace korvel {

namespace {

// unique_ptr skips its deleter for null, so tjDestroy gets only handles that were really made.
struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

std::optional<QByteArray> encodeJpeg(const QImage& rgb, int quality)
{
    const std::unique_ptr<void, CompressorDeleter> tj(tjInitCompress());
    if (!tj)
        return std::nullopt;
    // A null buffer lets the library allocate one itself, which is why tjFree has to release it,
    // after a failure too. The bytes are copied into the result before that.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Format_RGB32 lies in memory as B, G, R and an unused byte.
    const int failed = tjCompress2(tj.get(), rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(),
        TJPF_BGRX, &out, &size, TJSAMP_420, quality, 0);
    std::optional<QByteArray> jpeg;
    if (failed == 0 && out)
        jpeg = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    return jpeg;
}

// The picture scaled to cover the thumbnail's box and cut to it about its centre.
QImage thumbnailOf(const QImage& image)
{
    // A 4000×3000 picture scales to exactly 192×144. A 1000×1000 one becomes 192×192 and loses 24
    // rows at the top and 24 at the bottom.
    const QSize box = FeedbackImageIntake::thumbnailSize;
    const QImage scaled = image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy(
        (scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(), box.height());
}

} // namespace

QString FeedbackImageIntake::contentTypeOf(const QString& filename)
{
    return QFileInfo(filename).suffix().compare(QLatin1StringView("png"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("image/png")
        : QStringLiteral("image/jpeg");
}

QString FeedbackImageIntake::unreducibleText(const QString& filename)
{
    // The text names 5 MB itself and takes nothing from maxImageBytes, so the two must be changed
    // together.
    return QCoreApplication::translate("FeedbackDashboardView", "%1 couldn't be reduced below the 5 MB limit.")
        .arg(filename);
}

std::optional<QByteArray> FeedbackImageIntake::reencodeToFit(const QImage& image, qint64 maxBytes)
{
    if (image.isNull())
        return std::nullopt;
    // encodeJpeg reads four bytes a pixel in this layout, so the bitmap must have this format in
    // every pass, also after scaling.
    QImage bitmap = image.convertToFormat(QImage::Format_RGB32);
    // At most 24 encodings. A 4000×3000 image is tried at that size, then at 3000×2250, 2250×1687,
    // 1687×1265, 1265×948 and 948×711.
    for (int pass = 0; pass < maxPasses; ++pass) {
        for (const int quality : qualities) {
            auto jpeg = encodeJpeg(bitmap, quality);
            // A failed encoding is treated like one that is too large: the next quality is tried.
            if (jpeg && jpeg->size() <= maxBytes)
                return jpeg;
        }
        if (pass + 1 == maxPasses)
            break;
        const int width = int(bitmap.width() * 0.75);
        const int height = int(bitmap.height() * 0.75);
        // Tests the next size, not the present one: an image 250 pixels wide is tried as it is,
        // then given up because 187 is below the minimum.
        if (width < minSide || height < minSide)
            return std::nullopt;
        bitmap = bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
        if (bitmap.isNull())
            return std::nullopt;
    }
    return std::nullopt;
}

FeedbackImageIntake::Outcome FeedbackImageIntake::takeIn(const QString& path, qint64 maxImageBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so a file cut short shows only here.
    if (file.error() != QFileDevice::NoError)
        return {};
    QImageReader reader(&file);
    // The reader shares the open file, which readAll left at its end; without the rewind there
    // would be nothing to decode.
    file.seek(0);
    // Applies the orientation stored in the file. The re-encoded JPEG carries no such tag, so its
    // pixels must already be upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {};

    const QString name = QFileInfo(path).fileName();
    FeedbackAttachment attachment { .id = QUuid::createUuid(), .thumbnail = thumbnailOf(image) };
    // The image had to decode even when its own bytes are used: a small file that is no image has
    // already been turned away.
    if (bytes.size() <= maxImageBytes) {
        attachment.data = bytes;
        attachment.filename = name;
        attachment.mimeType = contentTypeOf(name);
        return { std::move(attachment), std::nullopt };
    }
    auto jpeg = reencodeToFit(image, maxImageBytes);
    if (!jpeg)
        return { std::nullopt, name };
    attachment.data = std::move(*jpeg);
    // Only the last suffix is replaced: "trip.day.png" becomes "trip.day.jpg".
    attachment.filename = QFileInfo(name).completeBaseName() + QStringLiteral(".jpg");
    attachment.mimeType = QStringLiteral("image/jpeg");
    return { std::move(attachment), std::nullopt };
}

QCoro::Task<> FeedbackImageIntake::addFiles(
    QPointer<FeedbackDraft> draft, QStringList paths, int maxImages, qint64 maxImageBytes)
{
    if (!draft)
        co_return;
    // Clamped because mid takes a negative length as "all the rest". With a maximum of 5 and 3
    // attached, four picked files are cut to the first two.
    const int free = std::max(0, maxImages - draft->attachmentCount());
    paths = paths.mid(0, free);
    if (paths.isEmpty())
        co_return;
    // Captures copies and not the draft, which belongs to the GUI thread.
    auto work = [paths, maxImageBytes] {
        std::vector<Outcome> outcomes;
        for (const QString& path : paths)
            outcomes.push_back(takeIn(path, maxImageBytes));
        return outcomes;
    };
    const std::vector<Outcome> outcomes = co_await runBlocking(std::move(work));
    // The draft may have been destroyed during the wait; the QPointer is null then.
    if (!draft)
        co_return;
    std::optional<QString> failure;
    for (const Outcome& outcome : outcomes) {
        // Counted anew for each outcome, since the draft may have gained images during the wait.
        if (outcome.attachment && draft->attachmentCount() < maxImages)
            draft->appendAttachment(*outcome.attachment);
        if (outcome.unreducibleName)
            failure = unreducibleText(*outcome.unreducibleName);
    }
    // Without a failure, an error already in the draft stays.
    if (failure)
        draft->setSubmitError(failure);
}

} // namespace korvel
