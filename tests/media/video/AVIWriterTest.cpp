/*
 * Checks AVI output against layouts worked out by hand, either as one whole byte string or field
 * by field at fixed offsets. Each test makes a temporary folder with its own write gate, sends
 * frames and optional audio through writeAVI, then reads the file back or lists the folder. Two
 * chunk sources replace real data: one reports sizes with no bytes behind them, the other fails
 * part-way through reading. The offsets rely on the RIFF header and header list taking 212 bytes
 * without audio and 314 with it, so a change in the headers shifts them.
 */
#include "media/video/AVIWriter.h"

#include "NoSleepInhibitor.h"
#include "TestClips.h"

#include "core/Log.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/SleepInhibitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

// The file format written out by hand, field by field, independent of the writer's code.
struct Bytes {
    QByteArray b;
    // Appends exactly four characters, so the string must hold at least four. Each method returns
    // the object, which lets a chunk be written as one chain in file order.
    Bytes& id(const char* s)
    {
        b.append(s, 4);
        return *this;
    }
    // Little-endian whatever the host's byte order, as RIFF requires.
    Bytes& u32(quint32 v)
    {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
        return *this;
    }
    Bytes& u16(quint16 v)
    {
        char x[2];
        qToLittleEndian(v, x);
        b.append(x, 2);
        return *this;
    }
    Bytes& raw(const QByteArray& r)
    {
        b.append(r);
        return *this;
    }
};

// Does no bounds check: the offset must leave four bytes inside the file.
quint32 at32(const QByteArray& f, qsizetype offset)
{
    return qFromLittleEndian<quint32>(f.constData() + offset);
}

// Filler of a given size, not a decodable picture. The tests that use it look only at sizes,
// offsets and copied bytes.
QByteArray jpegOf(int size, char fill = 'j')
{
    return QByteArray(size, fill);
}

struct Folder {
    QTemporaryDir dir;
    test::NoSleepInhibitor inhibitor;
    // Built from the inhibitor, so it must stay declared after it: members are initialised in
    // declaration order.
    DeviceWriteGate gate { inhibitor };
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Hidden and system files are listed too, so that a leftover temporary file would show up
    // beside the expected ones.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

} // namespace

TEST(AVIWriter, WritesTheLayoutByteForByteWithAudio)
{
    Folder folder;
    // An odd frame (padded), an even one; a 4-byte stereo chunk for the first frame, an empty one
    // for the second (no "01wb" and no index entry for it).
    const std::vector<QByteArray> frames { "abc", "de" };
    AVIAudio audio { 2, 44100, 16, { QByteArray("\x01\x02\x03\x04", 4), QByteArray() } };
    ASSERT_TRUE(writeAVI(frames, 25, 360, 360, audio, folder.path("a.avi"), folder.gate));

    Bytes avih;
    // At 25 fps a frame lasts 1000000 / 25 = 40000 µs. The data rate is the largest unpadded frame
    // times the fps plus the audio byte rate: 3 × 25 + 4 × 44100 = 176475.
    avih.u32(40000).u32(3 * 25 + 4 * 44100).u32(0).u32(0x910).u32(2).u32(0).u32(2).u32(3).u32(360).u32(360);
    avih.u32(0).u32(0).u32(0).u32(0);
    Bytes vstrh;
    vstrh.id("vids").id("MJPG").u32(0).u16(0).u16(0).u32(0).u32(1).u32(25).u32(0).u32(2).u32(3).u32(0xFFFFFFFF);
    vstrh.u32(0).u16(0).u16(0).u16(360).u16(360);
    Bytes vstrf;
    vstrf.u32(40).u32(360).u32(360).u16(1).u16(24).id("MJPG").u32(0).u32(0).u32(0).u32(0).u32(0);
    Bytes astrh;
    // Scale is the block align (2 channels × 2 bytes = 4) and rate is the bytes per second, so
    // rate / scale gives 44100 again. The length counts blocks: 4 bytes / 4 = 1.
    astrh.id("auds").u32(0).u32(0).u16(0).u16(0).u32(0).u32(4).u32(4 * 44100).u32(0).u32(1).u32(4);
    astrh.u32(0xFFFFFFFF).u32(4).u32(0).u32(0);
    Bytes astrf;
    astrf.u16(1).u16(2).u32(44100).u32(4 * 44100).u16(4).u16(16).u16(0);

    Bytes hdrl;
    // The list type takes 4 bytes, avih 8 + 56 = 64, the video list 8 + 116 = 124 and the audio
    // list 8 + 102 - 8 = 102. With the 8 bytes of the list's own header that makes 302.
    hdrl.id("LIST").u32(4 + 64 + 124 + 102).id("hdrl");
    hdrl.id("avih").u32(56).raw(avih.b);
    hdrl.id("LIST").u32(116).id("strl").id("strh").u32(56).raw(vstrh.b).id("strf").u32(40).raw(vstrf.b);
    hdrl.id("LIST").u32(94).id("strl").id("strh").u32(56).raw(astrh.b).id("strf").u32(18).raw(astrf.b);
    ASSERT_EQ(hdrl.b.size(), 302);

    Bytes movi;
    movi.id("LIST").u32(4 + 12 + 12 + 10).id("movi");
    // The size field holds the true 3 bytes although 4 are stored. The pad byte counts only in the
    // size of the enclosing list.
    movi.id("00dc").u32(3).raw(QByteArray("abc\0", 4));
    movi.id("01wb").u32(4).raw(QByteArray("\x01\x02\x03\x04", 4));
    movi.id("00dc").u32(2).raw("de");
    Bytes idx1;
    idx1.id("idx1").u32(48);
    // Offsets count from the "movi" identifier, so the first chunk is at 4. Each next one adds an
    // 8-byte header and the padded data: 4 + 8 + 4 = 16, then 16 + 8 + 4 = 28. The sizes stay
    // unpadded.
    idx1.id("00dc").u32(0x10).u32(4).u32(3);
    idx1.id("01wb").u32(0x10).u32(16).u32(4);
    idx1.id("00dc").u32(0x10).u32(28).u32(2);

    Bytes file;
    const QByteArray body = hdrl.b + movi.b + idx1.b;
    // The RIFF size leaves out its own identifier and size field but includes the 4 bytes of "AVI
    // ".
    file.id("RIFF").u32(4 + body.size()).id("AVI ").raw(body);
    EXPECT_EQ(test::readAll(folder.path("a.avi")), file.b);
    EXPECT_EQ(folder.entries(), QStringList { "a.avi" });
}

TEST(AVIWriter, BackgroundAnimationMatchesWorkedSizes)
{
    Folder folder;
    // An even and an odd size, so that padding is tested across many frames. Both rounds write to
    // the same path, and the second replaces the first.
    for (const int j : { 1000, 999 }) {
        const std::vector<QByteArray> frames(30, jpegOf(j));
        ASSERT_TRUE(writeAVI(frames, 10, 360, 360, std::nullopt, folder.path("bg.avi"), folder.gate));
        const QByteArray f = test::readAll(folder.path("bg.avi"));
        const int padded = j + (j % 2);
        // 952 is 212 for the headers, 12 for the movi list header, 30 × 8 for chunk headers, 8 for
        // the index header and 30 × 16 for its entries.
        EXPECT_EQ(f.size(), 952 + 30 * padded) << j;
        EXPECT_EQ(f.mid(212, 4), "LIST");
        EXPECT_EQ(f.mid(220, 4), "movi");
        // avih payload: µs per frame, max bytes/s, granularity, flags, frames, initial, streams, buffer.
        const quint32 avih[] = { 100000, quint32(10 * j), 0, 0x910, 30, 0, 1, quint32(j), 360, 360 };
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(at32(f, 32 + 4 * i), avih[i]) << "avih field " << i;
        // The chunks start at 224, after the movi list header. For 999-byte frames each takes 8 +
        // 1000 bytes, which puts the index at 224 + 30 × 1008 = 30464.
        const qsizetype idx1 = 224 + 30 * (8 + padded);
        ASSERT_EQ(f.mid(idx1, 4), "idx1");
        EXPECT_EQ(at32(f, idx1 + 4), 30u * 16);
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(at32(f, idx1 + 8 + 16 * i + 8), quint32(4 + i * (8 + padded)));
            EXPECT_EQ(at32(f, idx1 + 8 + 16 * i + 12), quint32(j));
        }
        EXPECT_EQ(test::aviChunks(f, "00dc").size(), 30);
    }
}

TEST(AVIWriter, EdgeLayouts)
{
    Folder folder;
    // No frames: headers, an empty movi list and an empty index.
    ASSERT_TRUE(writeAVI({}, 30, 360, 360, std::nullopt, folder.path("empty.avi"), folder.gate));
    const QByteArray empty = test::readAll(folder.path("empty.avi"));
    ASSERT_EQ(empty.size(), 212 + 12 + 8);
    EXPECT_EQ(at32(empty, 32 + 16), 0u); // total frames
    EXPECT_EQ(at32(empty, 32 + 28), 0u); // suggested buffer
    EXPECT_EQ(empty.mid(212, 4), "LIST");
    // An empty list still has size 4, because its type identifier is counted.
    EXPECT_EQ(at32(empty, 216), 4u);
    EXPECT_EQ(empty.mid(224, 4), "idx1");
    EXPECT_EQ(at32(empty, 228), 0u);

    // Fewer chunks than frames, a fractional sample rate, 8-bit mono (block align 1).
    const std::vector<QByteArray> frames { jpegOf(10), jpegOf(10), jpegOf(10) };
    AVIAudio audio { 1, 22050.5, 8, { QByteArray(7, 'a') } };
    ASSERT_TRUE(writeAVI(frames, 30, 360, 360, audio, folder.path("short.avi"), folder.gate));
    const QByteArray f = test::readAll(folder.path("short.avi"));
    EXPECT_EQ(at32(f, 32 + 24), 2u); // streams
    EXPECT_EQ(test::aviChunks(f, "01wb"), QList<QByteArray> { QByteArray(7, 'a') });
    EXPECT_EQ(test::aviChunks(f, "00dc").size(), 3);
    // The audio stream list starts at 212, directly after the video one. Its 12-byte list header
    // and the 8-byte strh header put the payload at 232.
    const qsizetype audioStrh = 232; // payload of the audio strh
    EXPECT_EQ(f.mid(audioStrh, 4), "auds");
    EXPECT_EQ(at32(f, audioStrh + 24), 22050u); // rate = blockAlign × whole sample rate
    EXPECT_EQ(at32(f, audioStrh + 32), 7u); // length = bytes / 1
    // The audio strf payload is the last 18 bytes of the 314 header bytes. The sample rate follows
    // two 16-bit fields, hence the 4.
    EXPECT_EQ(at32(f, 314 - 18 + 4), 22050u); // strf samples per second
    EXPECT_EQ(at32(f, 32 + 4), 10u * 30 + 22050u); // max bytes per second

    // 4-bit mono: block align 0 is written as it is, the length divides by 1.
    AVIAudio nibbles { 1, 8000, 4, { QByteArray(6, 'n'), QByteArray(6, 'n'), QByteArray(6, 'n') } };
    ASSERT_TRUE(writeAVI(frames, 30, 360, 360, nibbles, folder.path("nib.avi"), folder.gate));
    const QByteArray g = test::readAll(folder.path("nib.avi"));
    // 1 channel × 4 bits gives less than a whole byte, so the block align comes out as 0. Dividing
    // the 18 audio bytes by it would fail, which is why the length has a divisor of its own.
    EXPECT_EQ(at32(g, audioStrh + 20), 0u); // scale
    EXPECT_EQ(at32(g, audioStrh + 32), 18u); // length
}

namespace {
// Chunk sizes without bytes behind them: layouts too large to hold in a test's memory.
class SizedChunks final : public AVIChunkSource {
public:
    SizedChunks(std::size_t count, std::uint64_t size)
        : m_count(count)
        , m_size(size)
    {
    }
    std::size_t count() const override { return m_count; }
    std::uint64_t size(std::size_t) const override { return m_size; }
    std::expected<std::span<const char>, FileWriteError> bytes(std::size_t, std::vector<char>&) const override
    {
        // Makes the test fail if the writer asks for data before it has checked the whole layout.
        ADD_FAILURE() << "bytes read for a layout that should have been refused";
        return std::unexpected(FileWriteError { EIO, {} });
    }

private:
    std::size_t m_count;
    std::uint64_t m_size;
};
} // namespace

TEST(AVIWriter, RefusesValuesThatDoNotFitBeforeWriting)
{
    Folder folder;
    const SizedChunks one(1, 100);
    const AVIAudioFormat stereo { 2, 44100, 16 };
    struct Case {
        const char* what;
        AVIContent content;
    };
    const SizedChunks hugeFrame(1, 0x1'0000'0000);
    const SizedChunks manyFrames(0x1'0000'0000, 0);
    // 2 × 2684354560 bytes exceeds the 32-bit maximum of 4294967295. The case uses 1 fps so that
    // the data rate still fits and the file size is what fails.
    const SizedChunks bigFrames(2, 0xA000'0000); // each fits, the file does not
    const SizedChunks fastFrames(1, 0x1000'0000); // × 30 fps overflows max bytes per second
    const SizedChunks hugeChunk(1, 0x1'0000'0000);
    // Each case breaks one limit and keeps the other values ordinary. Some fail only after
    // multiplication: 65535 channels of 16 bits give a block align of 131070, beyond 16 bits, and
    // 8 channels at 300000000 Hz give 4800000000 bytes per second, beyond 32.
    const Case cases[] = {
        { "fps 0", { one, 0, 360, 360 } },
        { "negative fps", { one, -5, 360, 360 } },
        { "width", { one, 30, 65536, 360 } },
        { "height", { one, 30, 360, -1 } },
        { "frame size", { hugeFrame, 30, 360, 360 } },
        { "frame count", { manyFrames, 30, 360, 360 } },
        { "file size", { bigFrames, 1, 360, 360 } },
        { "data rate", { fastFrames, 30, 360, 360 } },
        { "channels", { one, 30, 360, 360, AVIAudioFormat { 70000, 44100, 16 }, &one } },
        { "no channels", { one, 30, 360, 360, AVIAudioFormat { 0, 44100, 16 }, &one } },
        { "bits", { one, 30, 360, 360, AVIAudioFormat { 1, 44100, 65536 }, &one } },
        { "block align", { one, 30, 360, 360, AVIAudioFormat { 65535, 44100, 16 }, &one } },
        { "NaN rate", { one, 30, 360, 360, AVIAudioFormat { 2, std::nan(""), 16 }, &one } },
        { "negative rate", { one, 30, 360, 360, AVIAudioFormat { 2, -1, 16 }, &one } },
        { "rate beyond 32 bits", { one, 30, 360, 360, AVIAudioFormat { 1, 4294967296.0, 16 }, &one } },
        { "byte rate", { one, 30, 360, 360, AVIAudioFormat { 8, 300000000, 16 }, &one } },
        { "audio chunk", { one, 30, 360, 360, stereo, &hugeChunk } },
    };
    const QString dest = folder.path("out.avi");
    for (const auto& c : cases) {
        auto r = writeAVI(c.content, dest, folder.gate);
        ASSERT_FALSE(r) << c.what;
        EXPECT_TRUE(r.error().layout() != nullptr) << c.what;
        EXPECT_FALSE(r.error().description().isEmpty());
        // Not even a temporary file may appear, since the refusal has to come before the
        // destination is touched.
        EXPECT_TRUE(folder.entries().isEmpty()) << c.what;
    }
    // A refused layout must not leave the gate counting a write that never ends.
    EXPECT_EQ(folder.gate.inFlight(), 0);
}

namespace {
// Frames whose bytes cannot be read past a point, like a spool file gone bad.
class FailingChunks final : public AVIChunkSource {
public:
    std::size_t count() const override { return 4; }
    std::uint64_t size(std::size_t) const override { return 100; }
    std::expected<std::span<const char>, FileWriteError> bytes(std::size_t i, std::vector<char>& scratch) const override
    {
        // Two frames are handed out before this one fails, so the writer already has part of the
        // file behind it.
        if (i == 2)
            return std::unexpected(FileWriteError { EIO, {} });
        scratch.assign(100, 'x');
        // The span points into the caller's scratch buffer, so it is valid only until that buffer
        // is next changed.
        return std::span<const char>(scratch);
    }
};
} // namespace

TEST(AVIWriter, FailedOrRefusedWriteKeepsTheOlderFile)
{
    log::Capture capture;
    log::Silence quiet;
    Folder folder;
    const QString dest = folder.path("clip.avi");
    {
        // The inner scope closes the file, which flushes its text to disk before the writer runs.
        QFile old(dest);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    // A failure half-way through the bytes.
    const FailingChunks failing;
    auto r = writeAVI(AVIContent { failing, 30, 360, 360 }, dest, folder.gate);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().file() != nullptr);
    EXPECT_EQ(test::readAll(dest), "older file");
    EXPECT_EQ(folder.entries(), QStringList { "clip.avi" });
    EXPECT_EQ(folder.gate.inFlight(), 0);
    // A write that fails still counts as one that ended: the time moves off its initial minimum.
    EXPECT_NE(folder.gate.lastWriteEnd(), Nanos::min());

    // The gate closed: refused once with its line, nothing touched.
    folder.gate.setClosed(true);
    // Drops the lines logged by the failed write above, so the count below covers the refusal
    // alone.
    capture.clear();
    r = writeAVI({ jpegOf(10) }, 30, 360, 360, std::nullopt, dest, folder.gate);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().isGateClosed());
    EXPECT_EQ(capture.count("[StorageAccess] write refused — storage handed back to the device"), 1);
    EXPECT_EQ(test::readAll(dest), "older file");
    EXPECT_EQ(folder.entries(), QStringList { "clip.avi" });

    // A folder that does not exist.
    folder.gate.setClosed(false);
    r = writeAVI({ jpegOf(10) }, 30, 360, 360, std::nullopt, folder.path("missing/clip.avi"), folder.gate);
    ASSERT_FALSE(r);
    ASSERT_TRUE(r.error().file());
    EXPECT_EQ(r.error().file()->errorNumber, ENOENT);

    // Open again: the new file replaces the older one.
    ASSERT_TRUE(writeAVI({ jpegOf(10) }, 30, 360, 360, std::nullopt, dest, folder.gate));
    // Headers 212, movi list header 12, one chunk of 8 + 10 with no padding, index header 8 and
    // one entry of 16: 266 bytes.
    EXPECT_EQ(test::readAll(dest).size(), 212 + 12 + (8 + 10) + 8 + 16);
    EXPECT_EQ(folder.entries(), QStringList { "clip.avi" });
}
