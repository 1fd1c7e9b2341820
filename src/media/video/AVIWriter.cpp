/*
 * Lays out an MJPEG AVI file in memory from the announced chunk sizes, then streams it to disk.
 * layOut() checks the inputs against the header fields and builds the header and the index before
 * anything is written. writeBody() then fetches the chunks in the same order and writes them
 * between those two parts. Both passes must agree on order, padding and skipped sound chunks, or
 * the index would point at the wrong bytes. The writing runs inside the device gate, and
 * writeAVI() turns refusals and file errors into one error type.
 */
#include "media/video/AVIWriter.h"

#include "core/Files.h"
#include "device/gate/FilePlacement.h"
#include "device/gate/InPlaceWrite.h"

#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace korvel {

// `field` is the name layOut() refused with, so a frame rate of 0 reads "(frame rate out of
// range)".
QString AVILayoutError::description() const
{
    return QStringLiteral("The video cannot be stored as an AVI file (%1 out of range).").arg(field);
}

// Shows the file name without its folder; the reason is the system's text for the errno value.
QString FileWriteError::description() const
{
    return QStringLiteral("Could not write “%1”: %2.")
        .arg(QFileInfo(path).fileName(), QString::fromStdString(std::generic_category().message(errorNumber)));
}

namespace {

constexpr std::uint64_t maxU32 = 0xFFFFFFFFu;
constexpr std::uint64_t maxU16 = 0xFFFFu;
// 1 MiB. A write of this size or more goes past the buffer.
constexpr std::size_t writeBufferSize = 1 << 20;

// Overwrites two bytes in place, so `b` must already reach offset + 2. The cast keeps only the low
// 16 bits, which is why layOut() checks ranges before it calls this.
void put16(QByteArray& b, qsizetype offset, std::uint64_t v)
{
    qToLittleEndian<quint16>(static_cast<quint16>(v), b.data() + offset);
}

void put32(QByteArray& b, qsizetype offset, std::uint64_t v)
{
    qToLittleEndian<quint32>(static_cast<quint32>(v), b.data() + offset);
}

// Copies exactly four characters, so a shorter code needs its padding written out, as "AVI " does.
QByteArray fourCC(const char* code)
{
    return QByteArray(code, 4);
}

QByteArray u32(std::uint64_t v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

// RIFF chunks start on even offsets, so an odd payload is followed by a zero byte that the size
// field leaves out: 5 bytes take 8 + 5 + 1 = 14 in the file, with a size of 5.
QByteArray riffChunk(const char* id, const QByteArray& payload)
{
    QByteArray out = fourCC(id) + u32(static_cast<std::uint64_t>(payload.size())) + payload;
    if (payload.size() % 2)
        out.append('\0');
    return out;
}

// The size counts the four type characters along with the content. No pad byte is needed, because
// the content passed here is made of whole chunks that are already even.
QByteArray riffList(const char* type, const QByteArray& content)
{
    return fourCC("LIST") + u32(4 + static_cast<std::uint64_t>(content.size())) + fourCC(type) + content;
}

// Rounds up to an even length: 5 gives 6, and 6 stays 6.
std::uint64_t padded(std::uint64_t n)
{
    return n + (n & 1);
}

// The file without the movi payloads: everything up to the first "00dc", and the index.
struct Layout {
    QByteArray head;
    QByteArray index;
    // Includes the eight bytes of "RIFF" and its size field, which the RIFF size itself does not
    // count. writeAVI() compares this with the space left.
    std::uint64_t fileSize = 0;
};

// Works from counts and sizes alone, without fetching a chunk's bytes. The error names the first
// field that does not fit.
std::expected<Layout, AVILayoutError> layOut(const AVIContent& c)
{
    const auto refuse
        = [](const char* field) { return std::unexpected(AVILayoutError { QString::fromLatin1(field) }); };
    const std::size_t n = c.frames.count();
    // Also keeps the division for the frame duration below from dividing by zero.
    if (c.fps < 1)
        return refuse("frame rate");
    if (n > maxU32)
        return refuse("frame count");
    if (c.width < 0 || std::uint64_t(c.width) > maxU16 || c.height < 0 || std::uint64_t(c.height) > maxU16)
        return refuse("picture size");

    // Goes into the header as the suggested buffer size, and into the data rate below. It stays 0
    // when there are no frames.
    std::uint64_t largestFrame = 0;
    for (std::size_t i = 0; i < n; ++i)
        largestFrame = std::max(largestFrame, c.frames.size(i));
    if (largestFrame > maxU32)
        return refuse("frame size");

    std::uint64_t blockAlign = 0, rate = 0, audioBytes = 0, largestChunk = 0, lengthDivisor = 1;
    const std::size_t chunkCount = c.audio && c.audioChunks ? c.audioChunks->count() : 0;
    if (c.audio) {
        const auto& a = *c.audio;
        if (a.channels < 1 || std::uint64_t(a.channels) > maxU16)
            return refuse("channel count");
        if (a.bitsPerSample < 0 || std::uint64_t(a.bitsPerSample) > maxU16)
            return refuse("bits per sample");
        // The header holds whole hertz, so 44100.7 becomes 44100. The finite test is needed for
        // NaN, which would pass both range comparisons and then be converted to an integer.
        const double whole = std::trunc(a.sampleRate);
        if (!std::isfinite(a.sampleRate) || whole < 0 || whole > double(maxU32))
            return refuse("sample rate");
        rate = static_cast<std::uint64_t>(whole);
        const std::uint64_t bits = std::uint64_t(a.channels) * std::uint64_t(a.bitsPerSample);
        blockAlign = bits / 8;
        // With fewer than 8 bits for one sample of all channels, blockAlign is 0, and the divisor
        // 1 avoids a division by zero. Two channels of 16 bits make 32 bits, so both values are 4.
        lengthDivisor = bits < 8 ? 1 : blockAlign;
        if (blockAlign > maxU16)
            return refuse("block align");
        if (blockAlign * rate > maxU32)
            return refuse("audio byte rate");
        for (std::size_t i = 0; i < chunkCount; ++i) {
            const std::uint64_t size = c.audioChunks->size(i);
            if (size > maxU32)
                return refuse("audio chunk size");
            audioBytes += size;
            largestChunk = std::max(largestChunk, size);
        }
        // The length is counted in blocks rather than bytes: 176400 bytes with a block of 4 give
        // 44100.
        if (audioBytes / lengthDivisor > maxU32)
            return refuse("audio length");
    }
    // An upper bound that takes every frame to be as large as the largest: 100000 bytes at 30 fps
    // with 176400 bytes of sound a second give 3176400. The frame size was limited to 32 bits
    // above, so the product fits in 64.
    const std::uint64_t maxBytesPerSecond = largestFrame * std::uint64_t(c.fps) + (c.audio ? blockAlign * rate : 0);
    if (maxBytesPerSecond > maxU32)
        return refuse("data rate");

    QByteArray avih(56, '\0');
    // Microseconds per frame, rounded down: 30 fps gives 33333.
    put32(avih, 0, 1000000 / c.fps);
    put32(avih, 4, maxBytesPerSecond);
    put32(avih, 12, 0x910);
    put32(avih, 16, n);
    put32(avih, 24, c.audio ? 2 : 1);
    put32(avih, 28, largestFrame);
    put32(avih, 32, c.width);
    put32(avih, 36, c.height);

    QByteArray videoHeader(56, '\0');
    videoHeader.replace(0, 4, fourCC("vids"));
    videoHeader.replace(4, 4, fourCC("MJPG"));
    // Scale 1 with the frame rate as rate states the speed exactly, where the microseconds in avih
    // are rounded.
    put32(videoHeader, 20, 1);
    put32(videoHeader, 24, c.fps);
    put32(videoHeader, 32, n);
    put32(videoHeader, 36, largestFrame);
    put32(videoHeader, 40, maxU32);
    // Right and bottom of the stream's picture rectangle; left and top stay 0.
    put16(videoHeader, 52, c.width);
    put16(videoHeader, 54, c.height);

    // A BITMAPINFOHEADER, whose first field is its own size of 40 bytes.
    QByteArray videoFormat(40, '\0');
    put32(videoFormat, 0, 40);
    put32(videoFormat, 4, c.width);
    put32(videoFormat, 8, c.height);
    put16(videoFormat, 12, 1);
    put16(videoFormat, 14, 24);
    videoFormat.replace(16, 4, fourCC("MJPG"));

    QByteArray streams = riffList("strl", riffChunk("strh", videoHeader) + riffChunk("strf", videoFormat));
    if (c.audio) {
        QByteArray audioHeader(56, '\0');
        audioHeader.replace(0, 4, fourCC("auds"));
        // Rate divided by scale must give the sample rate: 176400 / 4 = 44100. The length below is
        // counted in the same blocks.
        put32(audioHeader, 20, blockAlign);
        put32(audioHeader, 24, blockAlign * rate);
        put32(audioHeader, 32, audioBytes / lengthDivisor);
        put32(audioHeader, 36, largestChunk);
        put32(audioHeader, 40, maxU32);
        put32(audioHeader, 44, blockAlign);

        // A WAVEFORMATEX for PCM. Its last two bytes, the size of extra format data, stay 0.
        QByteArray audioFormat(18, '\0');
        put16(audioFormat, 0, 1);
        put16(audioFormat, 2, c.audio->channels);
        put32(audioFormat, 4, rate);
        put32(audioFormat, 8, blockAlign * rate);
        put16(audioFormat, 12, blockAlign);
        put16(audioFormat, 14, c.audio->bitsPerSample);
        streams += riffList("strl", riffChunk("strh", audioHeader) + riffChunk("strf", audioFormat));
    }
    const QByteArray hdrl = riffList("hdrl", riffChunk("avih", avih) + streams);

    QByteArray entries;
    // Index offsets count from the "movi" characters, so the first chunk lies at 4. Each entry
    // moves on by the 8-byte chunk header and the padded size: a first frame of 5 bytes puts the
    // next chunk at 4 + 8 + 6 = 18. The entry itself records the size without the pad.
    std::uint64_t offset = 4;
    const auto addEntry = [&](const char* id, std::uint64_t size) {
        QByteArray e(16, '\0');
        e.replace(0, 4, fourCC(id));
        put32(e, 4, 0x10);
        put32(e, 8, offset);
        put32(e, 12, size);
        entries += e;
        offset += 8 + padded(size);
    };
    for (std::size_t i = 0; i < n; ++i) {
        addEntry("00dc", c.frames.size(i));
        // An empty sound chunk gets no entry, and writeBody() skips it by the same test. Change
        // the two together.
        if (i < chunkCount && c.audioChunks->size(i) > 0)
            addEntry("01wb", c.audioChunks->size(i));
        // The movi list's size field holds every chunk; beyond that no field can hold an offset.
        if (offset > maxU32)
            return refuse("file size");
    }
    const std::uint64_t moviContent = offset - 4;
    const std::uint64_t indexSize = static_cast<std::uint64_t>(entries.size());
    // The parts after the RIFF size field: 4 for "AVI ", the header list, 12 for the movi list's
    // id, size and type, the chunks, then 8 for the id and size of idx1 and its entries.
    const std::uint64_t riffSize = 4 + std::uint64_t(hdrl.size()) + 12 + moviContent + 8 + indexSize;
    if (indexSize > maxU32 || riffSize > maxU32)
        return refuse("file size");

    Layout layout;
    layout.head = fourCC("RIFF") + u32(riffSize) + fourCC("AVI ") + hdrl + fourCC("LIST") + u32(4 + moviContent)
        + fourCC("movi");
    layout.index = fourCC("idx1") + u32(indexSize) + entries;
    layout.fileSize = 8 + riffSize;
    return layout;
}

// Sequential writes to a file descriptor through one large buffer.
class FdWriter {
public:
    // Does not take over the descriptor, and nothing is flushed on destruction: without a final
    // flush() the buffered tail is lost.
    FdWriter(int fd, QString path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
        // Buffered bytes stay within this size, so the inserts do not reallocate.
        m_buffer.reserve(writeBufferSize);
    }

    std::expected<void, FileWriteError> write(std::span<const char> bytes)
    {
        if (m_buffer.size() + bytes.size() > writeBufferSize) {
            if (auto r = flush(); !r)
                return r;
        }
        // The buffer is empty here: with even one byte in it, the sum above would have passed the
        // limit and flushed. So a direct write cannot overtake earlier bytes.
        if (bytes.size() >= writeBufferSize)
            return writeOut(bytes);
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
        return {};
    }
    std::expected<void, FileWriteError> write(const QByteArray& b)
    {
        return write(std::span<const char>(b.constData(), static_cast<std::size_t>(b.size())));
    }
    std::expected<void, FileWriteError> flush()
    {
        auto r = writeOut(m_buffer);
        // Cleared after a failure too, so the same bytes are not written again by a later flush.
        m_buffer.clear();
        return r;
    }

private:
    std::expected<void, FileWriteError> writeOut(std::span<const char> bytes)
    {
        if (const auto error = files::writeAll(m_fd, bytes.data(), bytes.size()))
            return std::unexpected(FileWriteError { error.value(), m_path });
        return {};
    }

    int m_fd;
    QString m_path;
    std::vector<char> m_buffer;
};

std::expected<void, FileWriteError> writeBody(
    FdWriter& out, const AVIContent& c, const Layout& layout, const QString& path)
{
    static const char zero = 0;
    // Reused for each chunk. A source may return a span into it, so a chunk has to be handed to
    // `out` before the next one is fetched.
    std::vector<char> scratch;
    const auto writeChunk
        = [&](const char* id, const AVIChunkSource& source, std::size_t i) -> std::expected<void, FileWriteError> {
        auto bytes = source.bytes(i, scratch);
        if (!bytes)
            return std::unexpected(bytes.error());
        // The layout was made from the announced sizes; anything else would corrupt the file.
        if (bytes->size() != source.size(i))
            return std::unexpected(FileWriteError { EIO, path });
        if (auto r = out.write(fourCC(id) + u32(bytes->size())); !r)
            return r;
        if (auto r = out.write(*bytes); !r)
            return r;
        // The pad byte that padded() counted in the offsets; the size just written leaves it out.
        if (bytes->size() % 2)
            return out.write(std::span<const char>(&zero, 1));
        return {};
    };
    if (auto r = out.write(layout.head); !r)
        return r;
    const std::size_t chunkCount = c.audio && c.audioChunks ? c.audioChunks->count() : 0;
    for (std::size_t i = 0; i < c.frames.count(); ++i) {
        if (auto r = writeChunk("00dc", c.frames, i); !r)
            return r;
        if (i < chunkCount && c.audioChunks->size(i) > 0) {
            if (auto r = writeChunk("01wb", *c.audioChunks, i); !r)
                return r;
        }
    }
    if (auto r = out.write(layout.index); !r)
        return r;
    // The end of the file may still sit in the buffer, and the descriptor is only used within this
    // callback.
    return out.flush();
}

// Writes the file in place (writeFileInPlace). Returns the path the file was placed at.
std::expected<QString, FileWriteError> writeInPlace(const AVIContent& c, const Layout& layout,
    const QString& destination, const FilePlacement& placement, WriteGate& gate)
{
    // The callback can return only an error code, so the full error, with its path, is kept here
    // and preferred when the placement fails.
    std::optional<FileWriteError> bodyError;
    const auto placed = writeFileInPlace(
        destination, placement,
        [&](int fd) {
            FdWriter out(fd, destination);
            auto written = writeBody(out, c, layout, destination);
            if (written)
                return std::error_code();
            bodyError = written.error();
            // An error code of 0 would read as success and let a broken file be placed, so a
            // missing number becomes EIO.
            return std::error_code(bodyError->errorNumber ? bodyError->errorNumber : EIO, std::generic_category());
        },
        gate);
    if (!placed)
        return std::unexpected(bodyError ? *bodyError : FileWriteError { placed.error().value(), destination });
    return *placed;
}

} // namespace

std::expected<QString, AVIWriteError> writeAVI(const AVIContent& content, const QString& destination,
    const FilePlacement& placement, WriteGate& gate, const VolumeSpaceLeft& spaceLeft)
{
    // Layout and space are checked before the gate is entered, so refused input starts no write.
    auto layout = layOut(content);
    if (!layout)
        return std::unexpected(layout.error());
    if (!fitsOnVolume(spaceLeft, QFileInfo(destination).path(), layout->fileSize))
        return std::unexpected(FileWriteError { ENOSPC, destination });
    // The result has two layers: the outer one is the gate's refusal to run the write, the inner
    // one the outcome of the write. Both are checked before the double dereference at the end.
    auto written = gate.performWrite([&] { return writeInPlace(content, *layout, destination, placement, gate); });
    if (!written)
        return std::unexpected(written.error());
    if (!*written) {
        // The device took its storage before the file could take its place.
        if (written->error().errorNumber == ENODEV)
            return std::unexpected(WriteGate::Closed {});
        return std::unexpected(written->error());
    }
    return **written;
}

// Replaces the destination and drops the returned path.
std::expected<void, AVIWriteError> writeAVI(const AVIContent& content, const QString& destination, WriteGate& gate)
{
    auto written = writeAVI(content, destination, FilePlacement::replacing(), gate);
    if (!written)
        return std::unexpected(written.error());
    return {};
}

std::expected<void, AVIWriteError> writeAVI(const std::vector<QByteArray>& frames, int fps, int width, int height,
    const std::optional<AVIAudio>& audio, const QString& destination, WriteGate& gate)
{
    // These adapters refer to the caller's vectors and the content refers to the adapters, which
    // holds because the file is written before this returns.
    const AVIMemoryChunks frameChunks(frames);
    std::optional<AVIMemoryChunks> audioChunks;
    std::optional<AVIAudioFormat> format;
    if (audio) {
        audioChunks.emplace(audio->chunks);
        format = AVIAudioFormat { audio->channels, audio->sampleRate, audio->bitsPerSample };
    }
    return writeAVI(AVIContent { frameChunks, fps, width, height, format, audioChunks ? &*audioChunks : nullptr },
        destination, gate);
}

} // namespace korvel
