#include "media/image/JPEGPictureDecoder.h"

#include "media/image/EXIFOrientationReader.h"
#include "media/image/PaddedImage.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace korvel {

namespace {

// A progressive file may make the decoder go over its coefficients once per scan; real encoders
// write a dozen scans, a hostile file can ask for thousands.
constexpr int maxScans = 500;
// libjpeg keeps a progressive file's coefficients in memory: 2 bytes per sample, so a picture at
// the pixel cap in 4:2:0 needs about 800 MB. Beyond this bound the decode fails instead.
constexpr long maxDecoderMemory = 1536L << 20;

// Everything libjpeg works on, in plain C memory: the functions that call setjmp below touch
// nothing else, so a longjmp out of libjpeg skips no C++ destructor.
struct JPEGJob {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
};

JPEGJob* jobOf(j_common_ptr cinfo)
{
    return reinterpret_cast<JPEGJob*>(reinterpret_cast<char*>(cinfo) - offsetof(JPEGJob, cinfo));
}

[[noreturn]] void fail(j_common_ptr cinfo)
{
    std::longjmp(jobOf(cinfo)->jump, 1);
}

// Warnings mostly mean that the data is damaged or cut short, and the picture would come out with
// grey or smeared parts: they end the decode. The harmless ones (stray bytes between segments, an
// unknown JFIF version or Adobe transform, a bad ICC marker) are ignored. Nothing is printed.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
        return;
    default:
        fail(cinfo);
    }
}

void onProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > maxScans)
        fail(cinfo);
}

bool readHeader(JPEGJob* job, const unsigned char* data, unsigned long size)
{
    job->cinfo.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = fail;
    job->errors.emit_message = onMessage;
    if (setjmp(job->jump))
        return false;
    jpeg_create_decompress(&job->cinfo);
    job->cinfo.mem->max_memory_to_use = maxDecoderMemory;
    job->progress.progress_monitor = onProgress;
    job->cinfo.progress = &job->progress;
    jpeg_mem_src(&job->cinfo, data, size);
    jpeg_save_markers(&job->cinfo, JPEG_APP0 + 1, 0xFFFF);
    return jpeg_read_header(&job->cinfo, TRUE) == JPEG_HEADER_OK;
}

bool setOutput(JPEGJob* job, int scaleNumerator, J_COLOR_SPACE space)
{
    if (setjmp(job->jump))
        return false;
    job->cinfo.scale_num = unsigned(scaleNumerator);
    job->cinfo.scale_denom = 8;
    job->cinfo.out_color_space = space;
    jpeg_calc_output_dimensions(&job->cinfo);
    return true;
}

// Starts the decode and moves to the first needed row; narrows the rows to the needed columns,
// widened by libjpeg to its block grid (x and width come back adjusted).
bool startAt(JPEGJob* job, JDIMENSION* x, JDIMENSION* width, JDIMENSION firstRow)
{
    if (setjmp(job->jump))
        return false;
    if (!jpeg_start_decompress(&job->cinfo))
        return false;
    if (*x > 0 || *width < job->cinfo.output_width)
        jpeg_crop_scanline(&job->cinfo, x, width);
    return firstRow == 0 || jpeg_skip_scanlines(&job->cinfo, firstRow) == firstRow;
}

bool readRows(JPEGJob* job, JSAMPARRAY rows, JDIMENSION count)
{
    if (setjmp(job->jump))
        return false;
    for (JDIMENSION done = 0; done < count;) {
        const JDIMENSION n = jpeg_read_scanlines(&job->cinfo, rows + done, count - done);
        if (n == 0)
            return false;
        done += n;
    }
    return true;
}

struct JobDeleter {
    void operator()(JPEGJob* job) const
    {
        jpeg_destroy_decompress(&job->cinfo);
        delete job;
    }
};

// CMYK as Adobe writes it (every value inverted, which its APP14 marker tells) or plain, to the
// blue-green-red-opaque bytes of Format_RGB32, in place.
void cmykToRgb(QImage& image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            int c = p[0], m = p[1], ye = p[2], k = p[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            p[0] = uchar(ye * k / 255);
            p[1] = uchar(m * k / 255);
            p[2] = uchar(c * k / 255);
            p[3] = 255;
        }
    }
}

std::expected<PictureOrientation, PictureDecodeError> exifOrientation(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return orientationFromExifPayload(std::span<const std::uint8_t>(m->data, m->data_length));
    }
    return PictureOrientation::up;
}

JDIMENSION clampTo(double v, JDIMENSION lo, JDIMENSION hi)
{
    if (!(v > lo)) // also NaN
        return lo;
    return v >= hi ? hi : JDIMENSION(v);
}

} // namespace

bool looksLikeJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

int jpegScaleNumerator(QSizeF needed, std::optional<QSize> minimumSize)
{
    if (!minimumSize)
        return 8;
    for (int n = 1; n < 8; ++n) {
        if (needed.width() * n >= 8.0 * minimumSize->width() && needed.height() * n >= 8.0 * minimumSize->height())
            return n;
    }
    return 8;
}

std::expected<DecodedPicture, PictureDecodeError> decodeJpegPicture(
    const QByteArray& bytes, const PictureRequest& request)
{
    if (bytes.isEmpty())
        return std::unexpected(PictureDecodeError::unreadable());
    std::unique_ptr<JPEGJob, JobDeleter> job(new JPEGJob());
    jpeg_decompress_struct& c = job->cinfo;
    if (!readHeader(
            job.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)(bytes.size())))
        return std::unexpected(PictureDecodeError::unreadable());
    const QSize stored(int(c.image_width), int(c.image_height));
    if (stored.isEmpty())
        return std::unexpected(PictureDecodeError::unreadable());
    if (qint64(stored.width()) * stored.height() > maxPicturePixels)
        return std::unexpected(PictureDecodeError::tooLarge());
    const auto orientation = exifOrientation(c);
    if (!orientation)
        return std::unexpected(orientation.error());

    const QSize upright = uprightSize(stored, *orientation);
    const QRectF needed = request.neededRect(upright);
    if (needed.isEmpty())
        return std::unexpected(PictureDecodeError::emptyRegion());
    const QRectF neededStored = storedRect(needed, QSizeF(stored), *orientation);
    std::optional<QSize> minimum = request.minimumSize;
    if (minimum && swapsAxes(*orientation))
        minimum = minimum->transposed();
    const int n = jpegScaleNumerator(neededStored.size(), minimum);

    const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    if (!setOutput(job.get(), n, cmyk ? JCS_CMYK : JCS_EXT_BGRA))
        return std::unexpected(PictureDecodeError::unreadable());
    const double f = n / 8.0;
    // One column more on either side: chroma upsampling has no neighbour at the edge of a cut and
    // repeats the last sample there, which must not show inside the needed part.
    const JDIMENSION x0 = clampTo(std::floor(neededStored.left() * f) - 1, 0, c.output_width - 1);
    const JDIMENSION x1 = clampTo(std::ceil(neededStored.right() * f) + 1, x0 + 1, c.output_width);
    const JDIMENSION y0 = clampTo(std::floor(neededStored.top() * f), 0, c.output_height - 1);
    const JDIMENSION y1 = clampTo(std::ceil(neededStored.bottom() * f), y0 + 1, c.output_height);
    JDIMENSION x = x0, width = x1 - x0;
    if (!startAt(job.get(), &x, &width, y0))
        return std::unexpected(PictureDecodeError::unreadable());

    const JDIMENSION rows = y1 - y0;
    QImage decoded = paddedImage(int(width), int(rows), QImage::Format_RGB32);
    if (decoded.isNull())
        return std::unexpected(PictureDecodeError::tooLarge());
    std::vector<JSAMPROW> rowPointers(rows);
    for (JDIMENSION r = 0; r < rows; ++r)
        rowPointers[r] = decoded.scanLine(int(r));
    if (!readRows(job.get(), rowPointers.data(), rows))
        return std::unexpected(PictureDecodeError::unreadable());
    if (cmyk)
        cmykToRgb(decoded, c.saw_Adobe_marker);

    // What the rows cover, in the stored picture's own pixels: one decoded pixel spans 8/n.
    const QRectF covered(x / f, y0 / f, width / f, rows / f);
    return DecodedPicture { uprightImage(decoded, *orientation), upright,
        uprightRect(covered, QSizeF(stored), *orientation) };
}

} // namespace korvel
