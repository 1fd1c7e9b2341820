#include "media/write/BatchPhotoImport.h"

#include "core/Log.h"
#include "device/gate/DeviceFileNames.h"
#include "device/gate/WriteGate.h"
#include "media/image/JPEGPictureDecoder.h"
#include "media/image/PictureDecoder.h"
#include "media/image/PictureRenderer.h"
#include "media/video/AVIWriter.h"
#include "media/write/DeviceFileWriter.h"
#include "media/write/FileBookmark.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace korvel {

BatchSourceData readBatchFile(const QString& path)
{
    BatchSourceData data;
    // Access to a file needs nothing on Linux beyond reading it.
    FileBookmark::startAccessing(path);
    data.bookmark = FileBookmark::make(path);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            data.bytes = std::move(bytes);
    }
    return data;
}

std::optional<MediaOutputError> refusedForSpace(
    const VolumeSpaceLeft& spaceLeft, const QString& destination, qint64 bytes)
{
    if (fitsOnVolume(spaceLeft, QFileInfo(destination).path(), quint64(std::max<qint64>(bytes, 0))))
        return std::nullopt;
    return MediaOutputError::noSpace(FileWriteError { ENOSPC, destination }.description());
}

BatchPhotoWrite writeBatchPhoto(const QByteArray& bytes, const QString& base, const QString& folder, WriteGate& gate,
    const VolumeSpaceLeft& spaceLeft)
{
    BatchPhotoWrite result;
    QElapsedTimer t0;
    t0.start();
    std::optional<QByteArray> jpeg;
    {
        // A JPEG is decoded only in its square and no larger than it must be. Other formats are
        // decoded whole, and the square is scaled from the whole picture where it lies: cutting it
        // out first would hold a second copy of most of the picture for a moment. The decoded
        // picture lives just for this block.
        const PictureRequest request = looksLikeJpeg(bytes)
            ? PictureRequest::centreSquare(QSize(devicePictureSide, devicePictureSide))
            : PictureRequest::wholePicture();
        const DecodedPictureResult picture = decodePicture(bytes, request);
        if (picture)
            jpeg = renderCenterSquareJPEG(*picture);
    }
    result.decodeMs = t0.elapsed();
    if (!jpeg)
        return result;
    QElapsedTimer t1;
    t1.start();
    const QString name = DeviceFileNames::uniqueDestinationName(base, QStringLiteral("jpg"), folder);
    const QString destination = folder + QLatin1Char('/') + name + QStringLiteral(".jpg");
    if (refusedForSpace(spaceLeft, destination, jpeg->size())) {
        result.writeMs = t1.elapsed();
        result.noSpace = true;
        return result;
    }
    // Through a hidden temporary file, placed under the next free name should this one have been
    // taken meanwhile: a failed write leaves nothing, and no file is ever replaced.
    const auto written = DeviceFileWriter::write(*jpeg, destination, FilePlacement::asNewFile(), gate);
    result.writeMs = t1.elapsed();
    if (written)
        result.destName = QFileInfo(*written).fileName();
    else
        result.noSpace = written.error().code == MediaOutputError::Code::noSpace;
    return result;
}

QString batchItemLine(const BatchItemReport& r)
{
    const QString name
        = r.destName ? log::outside(*r.destName) : QStringLiteral("FAILED (%1)").arg(log::outside(r.label));
    const QString size = r.sourceBytes ? QStringLiteral("%1 KB").arg(*r.sourceBytes / 1024) : QStringLiteral("no data");
    // One pass over the pattern: a "%1" in a file name stays as it is.
    return QStringLiteral("[BatchImport] %1/%2 %3: load %4 ms, decode+crop %5 ms, write %6 ms, history %7 ms, %8")
        .arg(QString::number(r.position), QString::number(r.total), name, QString::number(r.loadMs),
            QString::number(r.decodeMs), QString::number(r.writeMs), QString::number(r.historyMs), size);
}

QString batchSummaryLine(const BatchImportSummary& s, double seconds)
{
    return QStringLiteral("[BatchImport] %1: %2 written, %3 failed, %4 skipped, %5 s")
        .arg(s.cancelled ? QStringLiteral("cancelled") : QStringLiteral("done"))
        .arg(s.written)
        .arg(s.failed)
        .arg(s.skipped)
        .arg(seconds, 0, 'f', 1);
}

} // namespace korvel
