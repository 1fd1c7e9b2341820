/*
 * Checks thumbnails from the reading of a file up to the images a QML window shows. Test files are
 * written to a temporary folder and made into pictures by ThumbnailService::make, whose centre
 * pixels tell by colour which file or frame was read. Other tests ask a service object, which
 * keeps its results in a cache under a key that tells files apart by more than path and date. The
 * last tests cover the image URLs and a window that closes while its requests are still open, with
 * a maker that works only when the test lets it.
 */
#include "core/Files.h"
#include "device/gate/WriteGate.h"
#include "media/image/PictureFixtures.h"
#include "media/library/AVIFirstFrame.h"
#include "media/library/ThumbnailCache.h"
#include "media/library/ThumbnailImageProvider.h"
#include "media/library/ThumbnailService.h"
#include "media/video/AVIWriter.h"
#include "media/video/FFmpegInput.h"
#include "media/video/TestClips.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::test {
namespace thumbnail_tests {

// Lets every write through, since these tests need AVI files but not the gating itself.
class OpenGate final : public WriteGate {
protected:
    bool enter() override { return true; }
    void leave() override { }
};

// The default side matches the 360 by 360 frames that writeDeviceAvi declares.
QImage filled(QRgb colour, int side = 360)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// JPEG and video coding shift colours a little, so each channel may be off by up to 23: a red of
// 224 passes from 201 to 247. Alpha is not compared.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24
        && std::abs(qBlue(a) - qBlue(b)) < 24;
}

// A failed assertion leaves only this helper, not the test that called it. The file is flushed and
// closed when the function returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void writeDeviceAvi(const QString& path, const std::vector<QByteArray>& frames)
{
    OpenGate gate;
    ASSERT_TRUE(writeAVI(frames, 10, 360, 360, std::nullopt, path, gate).has_value());
}

struct Thumbnails : ::testing::Test {
    QTemporaryDir dir;
    QString at(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(Thumbnails, AnAviShowsItsFirstFrame)
{
    const QByteArray red = jpegOf(filled(0xffe02020));
    const QByteArray blue = jpegOf(filled(0xff2040e0));
    // The later frames are blue, so taking any but the first would show.
    writeDeviceAvi(at("clip.avi"), { red, blue, blue });
    const auto frame = firstAviFrame(at("clip.avi"));
    ASSERT_TRUE(frame);
    // The frame comes out as the very JPEG bytes that went in, without being encoded again.
    EXPECT_EQ(*frame, red);

    const QImage thumb = ThumbnailService::make(at("clip.avi"), 170);
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(170, 170));
    EXPECT_TRUE(near(thumb.pixel(85, 85), 0xffe02020)) << std::hex << thumb.pixel(85, 85);
    // Round: the corners stay clear.
    EXPECT_EQ(qAlpha(thumb.pixel(1, 1)), 0);
}

TEST_F(Thumbnails, DamagedAvisEndTheWalkQuickly)
{
    const QByteArray red = jpegOf(filled(0xffe02020, 32));
    writeDeviceAvi(at("good.avi"), { red });
    QFile good(at("good.avi"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();

    // Returns a copy with four bytes overwritten in little-endian order, as RIFF stores its sizes,
    // and leaves the good file as it was for the next case.
    auto withLe32At = [&](qsizetype offset, quint32 value) {
        QByteArray b = bytes;
        qToLittleEndian(value, b.data() + offset);
        return b;
    };
    // The size of a RIFF list stands in the four bytes before its type, so at movi - 4. The size
    // of a chunk follows its four-letter name, so at dc + 4.
    const qsizetype movi = bytes.indexOf("movi");
    ASSERT_GT(movi, 8);
    const qsizetype dc = bytes.indexOf("00dc");
    ASSERT_GT(dc, movi);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray manyChunks = bytes.left(movi + 4);
    // Each round adds an empty chunk of eight bytes, a name and a size of zero. The length is
    // passed because the zeros would otherwise end the string early.
    for (int i = 0; i < 10000; ++i)
        manyChunks.append("JUNK\0\0\0\0", 8);
    // Both sizes are set to fit the new length, so the chunks themselves are the only odd thing
    // about the file. The list counts from its type onward: 4 + 80,000 = 80,004 bytes. The RIFF
    // size leaves out the first eight bytes of the file.
    qToLittleEndian(quint32(manyChunks.size() - (movi - 4) - 4), manyChunks.data() + movi - 4);
    qToLittleEndian(quint32(manyChunks.size() - 8), manyChunks.data() + 4);
    // The truncated file ends 12 bytes into the picture, after the 8 bytes of the chunk header.
    // The list size is close to the 32-bit limit, where adding an offset of 16 in 32 bits would
    // wrap round to zero. The last file has no frame at all, so the walk must end without finding
    // one.
    const Case cases[] = {
        { "not RIFF", QByteArray("not an avi at all") },
        { "truncated in the frame", bytes.left(dc + 20) },
        { "a frame larger than the file", withLe32At(dc + 4, 0x7fffffff) },
        { "a list larger than the file", withLe32At(movi - 4, 0xfffffff0) },
        { "chunks without end", manyChunks },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(at("bad.avi"), c.bytes);
        EXPECT_FALSE(firstAviFrame(at("bad.avi")));
        EXPECT_TRUE(ThumbnailService::make(at("bad.avi"), 64).isNull());
    }
}

TEST_F(Thumbnails, PicturesVideosAndGarbage)
{
    writeFile(at("photo.jpg"), jpegOf(quadrants(360, 360)));
    writeFile(at("wide.png"), encodedAs(quadrants(400, 200), "PNG"));
    writeFile(at("garbage.jpg"), QByteArray(700, 'x'));
    writeFile(at("empty.mp4"), QByteArray());

    const QImage photo = ThumbnailService::make(at("photo.jpg"), 100);
    ASSERT_EQ(photo.size(), QSize(100, 100));
    // The two points lie in opposite quadrants, top left and bottom right, so a turned or mirrored
    // picture would fail.
    EXPECT_TRUE(near(photo.pixel(25, 25), quadrantColours[0]));
    EXPECT_TRUE(near(photo.pixel(75, 75), quadrantColours[3]));
    // The centre square of a wide picture.
    const QImage wide = ThumbnailService::make(at("wide.png"), 100);
    ASSERT_EQ(wide.size(), QSize(100, 100));
    // The square spans x from 100 to 300 at half scale, so this pixel comes from (150, 50), still
    // in the top left quadrant.
    EXPECT_TRUE(near(wide.pixel(25, 25), quadrantColours[0]));
    EXPECT_TRUE(ThumbnailService::make(at("garbage.jpg"), 100).isNull());
    EXPECT_TRUE(ThumbnailService::make(at("empty.mp4"), 100).isNull());
    EXPECT_TRUE(ThumbnailService::make(at("missing.jpg"), 100).isNull());
}

// A video of many copies of one stream on the volume took the grid's thumbnails to gigabytes:
// its first picture stream alone is read, and a file with more streams than any recording has
// gets no thumbnail.
TEST_F(Thumbnails, AVideoOfManyStreamsShowsItsFirstOrNothing)
{
    // Two frames, 0.2 s at ten a second, are enough for a thumbnail.
    ASSERT_TRUE(makeClip(at("one.mp4"), { "color=c=red:size=64x48:rate=10:duration=0.2" }, { "-c:v", "mpeg4" }));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("photo")));
    struct Case {
        int copies;
        bool shown;
    };
    // Eight copies stay within the limit; one more than maxStreams is the first count to be
    // refused.
    for (const Case c : { Case { 8, true }, Case { int(FFmpegInput::maxStreams) + 1, false } }) {
        SCOPED_TRACE(c.copies);
        const QString video = at("photo/IMG_0000.mp4");
        // The file of the case before is removed, so a remux that wrote nothing could not pass
        // unnoticed.
        QFile::remove(video);
        ASSERT_TRUE(remuxManyTimes(at("one.mp4"), video, c.copies));
        const QImage thumb = ThumbnailService::make(video, 100);
        EXPECT_EQ(!thumb.isNull(), c.shown);
        if (!thumb.isNull()) {
            EXPECT_TRUE(near(thumb.pixel(50, 50), 0xffff0000)) << std::hex << thumb.pixel(50, 50);
        }
    }
}

// A file whose name is not UTF-8 has its thumbnail as any other: found by its own bytes, never
// by the other file its name reads as.
TEST_F(Thumbnails, NamesThatAreNotUTF8HaveTheirOwnThumbnails)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    // Goes straight to the system calls because the names are raw bytes. O_EXCL makes the call
    // fail if two names should ever lead to the same file.
    const auto put = [&](const QByteArray& name, const QByteArray& bytes) {
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    // The bytes ff and fe never occur in UTF-8. The second name is two valid replacement
    // characters, which is what a lossy decoding makes of the first, so a lookup by decoded text
    // would open the blue picture instead of the red one.
    put("\xff\xfe-photo.jpg", jpegOf(filled(0xffe02020)));
    put("\xef\xbf\xbd\xef\xbf\xbd-photo.jpg", jpegOf(filled(0xff2040e0)));
    writeDeviceAvi(at("clip.avi"), { jpegOf(filled(0xff20e020)) });
    // The clip is made under a plain name and then renamed, so the AVI writer never has to handle
    // the odd one. The rename returns an error, which is false on success.
    ASSERT_FALSE(files::rename(at("clip.avi"), dir.path() + u'/' + files::decodeName("\xe9-clip.avi")));
    ASSERT_TRUE(makeClip(at("clip.mp4"), { "color=c=blue:size=64x48:rate=10:duration=0.2" }, { "-c:v", "mpeg4" }));
    ASSERT_FALSE(files::rename(at("clip.mp4"), dir.path() + u'/' + files::decodeName("\xe9-clip.mp4")));

    const QImage red = ThumbnailService::make(dir.path() + u'/' + files::decodeName("\xff\xfe-photo.jpg"), 64);
    ASSERT_FALSE(red.isNull());
    EXPECT_TRUE(near(red.pixel(32, 32), 0xffe02020)) << std::hex << red.pixel(32, 32);
    const QImage green = ThumbnailService::make(dir.path() + u'/' + files::decodeName("\xe9-clip.avi"), 64);
    ASSERT_FALSE(green.isNull());
    EXPECT_TRUE(near(green.pixel(32, 32), 0xff20e020)) << std::hex << green.pixel(32, 32);
    const QImage blue = ThumbnailService::make(dir.path() + u'/' + files::decodeName("\xe9-clip.mp4"), 64);
    ASSERT_FALSE(blue.isNull());
    EXPECT_TRUE(near(blue.pixel(32, 32), 0xff0000ff)) << std::hex << blue.pixel(32, 32);
}

TEST_F(Thumbnails, AReEditWithTheSameDateGetsANewThumbnail)
{
    ThumbnailService service(8 * 1024 * 1024);
    const QString path = at("IMG_1.jpg");
    writeFile(path, jpegOf(filled(0xffe02020)));
    const QImage first = service.thumbnail(path, 64);
    ASSERT_TRUE(near(first.pixel(32, 32), 0xffe02020));
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    // As a re-edit writes: a new file beside it, given the old date, renamed over it.
    const QString temp = at(".IMG_1.jpg.tmp");
    writeFile(temp, jpegOf(filled(0xff2040e0)));
    // The order is fixed by utimensat: access time first, modification time second.
    const timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(temp).constData(), times, 0), 0);
    // A rename keeps the dates of the file it moves. Both files existed side by side until now, so
    // the new one has another inode, and that can tell it from the old one when path and date
    // cannot.
    ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()), 0);

    const QImage second = service.thumbnail(path, 64);
    EXPECT_TRUE(near(second.pixel(32, 32), 0xff2040e0)) << std::hex << second.pixel(32, 32);
    // Unchanged files come from the cache.
    EXPECT_EQ(service.cache().count(), 2);
    service.thumbnail(path, 64);
    EXPECT_EQ(service.cache().count(), 2);
}

TEST(ThumbnailCache, TheLeastRecentlyUsedGoFirstWithinTheCap)
{
    const QImage image = filled(0xff000000, 32); // 4 KB
    const std::int64_t cost = image.sizeInBytes();
    // Room for exactly three of these pictures: 32 x 32 x 4 = 4096 bytes each, 12,288 in all.
    ThumbnailCache cache(3 * cost);
    auto key = [](int n) { return ThumbnailKey { QStringLiteral("/f%1").arg(n), 1, 1, quint64(n), 1, 32 }; };
    cache.insert(key(1), image);
    cache.insert(key(2), image);
    cache.insert(key(3), image);
    // A lookup counts as a use. The order from oldest is now 2, 3, 1, so inserting the fourth
    // pushes out 2 and not 1.
    ASSERT_TRUE(cache.find(key(1))); // 1 is now the most recent
    cache.insert(key(4), image);
    EXPECT_TRUE(cache.find(key(1)));
    EXPECT_FALSE(cache.find(key(2)));
    EXPECT_TRUE(cache.find(key(3)));
    EXPECT_TRUE(cache.find(key(4)));
    EXPECT_LE(cache.bytes(), cache.capBytes());
    // Another inode is another file.
    ThumbnailKey other = key(3);
    other.inode = 99;
    EXPECT_FALSE(cache.find(other));
    // A picture larger than the whole cache is not kept.
    cache.insert(key(5), filled(0xff000000, 256));
    EXPECT_FALSE(cache.find(key(5)));
    EXPECT_EQ(cache.count(), 3);
}

TEST(ThumbnailImageProvider, SourcesNameTheirPathWhateverItHolds)
{
    // The paths hold characters that mean something in a URL, letters outside ASCII and bytes that
    // are not UTF-8. Each has to come back exactly as it went in.
    for (const QString& path : { QStringLiteral("/v/photo/a b#c?d%20.jpg"), QStringLiteral("/v/photo/été/ü.avi"),
             QStringLiteral("/v/photo/") + files::decodeName("\xff\xfe-hostile.jpg") }) {
        const QUrl source = ThumbnailImageProvider::source(path, 7);
        EXPECT_EQ(source.scheme(), QStringLiteral("image"));
        const QString id = source.toString().section(QLatin1Char('/'), 3);
        EXPECT_EQ(ThumbnailImageProvider::pathOf(id), path);
    }
    // The asterisk is not in the base64 alphabet, so decoding fails and the path is empty.
    EXPECT_EQ(ThumbnailImageProvider::pathOf(QStringLiteral("not*base64/1")), QString());
    // Relative paths are no device files.
    const QString relative = QString::fromLatin1(QByteArray("x/y").toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(ThumbnailImageProvider::pathOf(relative), QString());
}

// Makes a thumbnail only when the test lets it, as a slow decode takes its time.
class HeldMaker {
public:
    // The function holds a pointer to this object, so the object must outlive any work in the
    // service's pool. Each call announces itself first and then blocks its pool thread until letGo
    // gives it a permit.
    ThumbnailService::Maker maker()
    {
        return [this](const QString&, int pixelSize) {
            ++m_calls;
            m_started.release();
            m_go.acquire();
            return filled(0xff20a040, pixelSize);
        };
    }
    bool waitStarted()
    {
        // Tries without blocking while events go on being processed. A plain acquire would stop
        // the event loop that the QML engine needs.
        return QTest::qWaitFor([&] { return m_started.tryAcquire(); });
    }
    // Permits may exceed the calls waiting; the surplus stays in the semaphore and does no harm.
    void letGo(int count) { m_go.release(count); }
    int calls() const { return m_calls; }

private:
    QSemaphore m_started;
    QSemaphore m_go;
    // Raised on the pool's threads and read on the test's.
    std::atomic<int> m_calls = 0;
};

// A window whose engine goes releases every thumbnail request it made, whether the thumbnails
// landed, were still being made or had not started; one that had not started is not made.
// (A request released by no one shows as a leak in the sanitized build.)
TEST_F(Thumbnails, AWindowThatClosesReleasesItsRequestsWhateverTheirThumbnailsDo)
{
    // The content does not matter, as the held maker ignores the path and paints a plain picture.
    writeFile(at("a.jpg"), "a");
    writeFile(at("b.jpg"), "b");
    struct Case {
        const char* name;
        bool closeWhileMaking;
    };
    const Case cases[] = { { "closed while making", true }, { "closed after they landed", false } };
    int generation = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new number gives the images new URLs in each round. With the old ones Qt's pixmap
        // cache could answer the second round without asking the provider.
        ++generation;
        HeldMaker held;
        ThumbnailService service(ThumbnailService::defaultCapBytes, held.maker());
        // One thumbnail is made at a time: the other waits for its turn.
        service.pool().setMaxThreadCount(1);
        auto engine = std::make_unique<QQmlEngine>();
        // The engine takes ownership of the provider and deletes it when it goes.
        engine->addImageProvider(
            QLatin1StringView(ThumbnailImageProvider::providerId), new ThumbnailImageProvider(service));
        // Declared after the engine, so an assertion that leaves early still destroys the items
        // first.
        std::unique_ptr<QObject> grid;
        {
            QQmlComponent component(engine.get());
            component.setData(QStringLiteral("import QtQuick\nItem {\n"
                                             "    Image { objectName: \"cell\"; source: \"%1\" }\n"
                                             "    Image { objectName: \"cell\"; source: \"%2\" }\n}\n")
                                  .arg(ThumbnailImageProvider::source(at("a.jpg"), generation).toString(),
                                      ThumbnailImageProvider::source(at("b.jpg"), generation).toString())
                                  .toUtf8(),
                QUrl(QStringLiteral("qrc:/tests/Grid.qml")));
            grid.reset(component.create());
            ASSERT_NE(grid, nullptr) << component.errorString().toStdString();
        }
        ASSERT_TRUE(held.waitStarted());
        if (!c.closeWhileMaking) {
            held.letGo(2);
            const auto cells = grid->findChildren<QObject*>(QStringLiteral("cell"));
            ASSERT_EQ(cells.size(), 2);
            // The value of Image.Ready, read here as a plain number through the property system.
            constexpr int ready = 1;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return std::ranges::all_of(
                    cells, [](QObject* cell) { return cell->property("status").toInt() == ready; });
            }));
        }
        // The window goes before any permit is given in the first case. The request for the second
        // picture is then dropped while it still waits for the only thread.
        grid.reset();
        engine.reset();
        // Frees the maker that is still blocked in the first case; without it, waitForDone would
        // never return. In the second case these permits go unused.
        held.letGo(2);
        service.pool().waitForDone();
        // Read only after the pool is done, so the count is final: one call when the window closed
        // during the first picture, two when both had landed.
        EXPECT_EQ(held.calls(), c.closeWhileMaking ? 1 : 2);
    }
}

} // namespace thumbnail_tests
} // namespace korvel::test
