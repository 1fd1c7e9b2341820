// Korvel killed with SIGKILL at random points of its long writes, then started again: the device
// volume, the installation folder, the cache and the data folder hold only whole files.
//
// Each kill runs one operation in a child process (this test program, filtered to
// KillTable.Child) with the application's own components on the row's folders. The child picks its
// point from the seed it is given and kills itself there, as `kill -9` would: no handler, no
// destructor runs. The points are where the state on disk changes: after any block of a copy, any
// step of an install, any byte count of a download or a conversion, between a photo and its
// history record. The parent then does what the next start of Korvel does (the work folders of
// ended runs, an interrupted install's staged copies, the import history's leftovers) and what the
// next grant of the storage does (the leftover sweep), and looks at every file.

#include "device/storage/CoordinatorFakes.h"
#include "firmware/AlwaysConnected.h"
#include "media/video/NoSleepInhibitor.h"
#include "media/video/TestClips.h"
#include "support/Coro.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"

#include "account/SessionTokenStore.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/VirtualClock.h"
#include "device/gate/TemporarySibling.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/sim/VolumeWriteOracle.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/RunLeftovers.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/run/UpdateFiles.h"
#include "media/video/VideoConverter.h"
#include "media/write/BatchPhotoImport.h"
#include "media/write/DeviceMediaWriter.h"
#include "media/write/ImportHistoryFolder.h"
#include "net/FileDownloader.h"
#include "net/ServerConnection.h"
#include "platform/linux/InotifyFolderTreeWatch.h"
#include "platform/linux/LinuxFileLocks.h"
#include "update/AppReplacement.h"
#include "update/testing/ReleaseFixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>

using namespace korvel;

namespace {

enum class Operation { updateCopy, selfInstall, firmwareDownload, batch, videoImport, languagePack, languagePackCopy };

struct Row {
    const char* name;
    Operation operation;
};

const Row rows[] = {
    { "update-copy", Operation::updateCopy },
    { "self-install", Operation::selfInstall },
    { "firmware-download", Operation::firmwareDownload },
    { "batch", Operation::batch },
    { "video-import", Operation::videoImport },
    { "language-pack", Operation::languagePack },
    { "language-pack-copy", Operation::languagePackCopy },
};
constexpr int killsPerRow = 2;

const Row* rowNamed(const QString& name)
{
    for (const Row& row : rows)
        if (name == QLatin1StringView(row.name))
            return &row;
    return nullptr;
}

// The folders of one row, the same for the parent and its children.
struct Folders {
    QString home;
    QString volume() const { return home + QStringLiteral("/volume"); }
    QString install() const { return home + QStringLiteral("/install"); }
    QString executable() const { return install() + QStringLiteral("/korvel"); }
    QString work() const { return home + QStringLiteral("/cache/korvel/tmp"); }
    QString data() const { return home + QStringLiteral("/data/com.kvt.qrt4410"); }
    QString source() const { return home + QStringLiteral("/source"); }
    QString source(const QString& name) const { return source() + u'/' + name; }
    // Where the application keeps what a firmware run is writing to the device.
    QString journal() const { return data() + u'/' + QFileInfo(RunLeftovers::defaultJournal()).fileName(); }
};

// The language file of the language-pack-copy row that the child is killed inside.
const QString cutLanguageFile = QStringLiteral("fonts/es/extra/item1.bin");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Every file below folder, relative, with the hidden ones; links and folders are not listed.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// --- the releases of the self-install row: two versions that the child installs in turn

QList<fixtures::ReleaseFile> releaseFiles(char version)
{
    const quint32 seed = static_cast<quint32>(version);
    return {
        { QStringLiteral("korvel"), randomBytes(6 << 20, seed), 0755 },
        { QStringLiteral("resources/cities.sqlite"), randomBytes(2 << 20, seed + 1), 0644 },
        { QStringLiteral("resources/icons/korvel.svg"), QByteArray("<svg>") + version, 0644 },
    };
}

// --- the child's side

// Ends this process as `kill -9` does.
[[noreturn]] void die()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

// Kills the process from a thread of its own as soon as condition holds. The condition looks at
// the files the operation writes; the thread spins, and the operation is killed long before it
// could end on its own.
void dieWhen(std::function<bool()> condition)
{
    std::thread([condition = std::move(condition)] {
        for (;;) {
            if (condition())
                die();
            std::this_thread::yield();
        }
    }).detach();
}

// The size of the largest file directly in folder whose name passes keep; -1 when there is none.
qint64 largestIn(const QString& folder, const std::function<bool(const QString&)>& keep)
{
    qint64 largest = -1;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (keep(entry.fileName()))
            largest = std::max(largest, entry.size());
    return largest;
}

class Child {
public:
    Child(Folders folders, quint32 seed)
        : m_folders(std::move(folders))
        , m_random(seed)
    {
    }

    void run(Operation operation)
    {
        switch (operation) {
        case Operation::updateCopy:
            return updateCopy();
        case Operation::selfInstall:
            return selfInstall();
        case Operation::firmwareDownload:
            return firmwareDownload();
        case Operation::batch:
            return batch();
        case Operation::videoImport:
            return videoImport();
        case Operation::languagePack:
            return languagePack();
        case Operation::languagePackCopy:
            return languagePackCopy();
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // The dual-mode update's copy, again and again.
    void updateCopy()
    {
        const QString firmware = m_folders.source(QStringLiteral("fw.bin"));
        const QByteArray sha = QCryptographicHash::hash(readAll(firmware), QCryptographicHash::Sha256);
        PreparedLanguagePack pack;
        pack.format = PreparedLanguagePack::Format::v2;
        pack.directory = m_folders.source(QStringLiteral("pack"));
        // Mostly at a byte count of the firmware on the volume, whatever name it has there; else
        // at a look at the volume, which comes before every block and every language file.
        const qint64 size = QFileInfo(firmware).size();
        const bool atBytes = pick(0, 2) != 0;
        const qint64 bytes = pick(1, int(size));
        if (atBytes) {
            dieWhen([root = m_folders.volume(), bytes] {
                return largestIn(root, [](const QString& name) {
                    return name == UpdateFiles::firmwareName || UpdateFiles::isFirmwareLeftover(name);
                }) >= bytes;
            });
        }
        const int blocks = int(size >> 16);
        const int target = atBytes ? 0 : pick(1, 2 * (blocks + 6));
        auto probes = std::make_shared<std::atomic<int>>(0);
        const auto probe = [probes, target](const QString& root) -> std::optional<quint64> {
            if (++*probes == target)
                die();
            struct stat info { };
            if (::stat(QFile::encodeName(root).constData(), &info) != 0)
                return std::nullopt;
            return static_cast<quint64>(info.st_dev);
        };
        const auto volume = PinnedVolume::take(m_folders.volume(), probe);
        ASSERT_TRUE(volume.has_value());
        const HIDDropMonitor monitor;
        const LanguagePackInstaller installer;
        const int count = UpdateFiles::countVisibleFiles(pack.directory);
        for (;;)
            (void)UpdateFiles::copyUpdatePayload(
                *volume, firmware, sha, pack, installer, count, monitor, [](int, int) {});
    }

    // Installs release B over A, then A over B, and so on: killed while an executable is staged,
    // between the swap of the resource folder and the rename of the executable, or after that
    // rename before the old resources are gone.
    void selfInstall()
    {
        const int kind = pick(0, 2);
        const qint64 threshold = pick(1, (6 << 20) - 1);
        if (kind == 0) {
            dieWhen([install = m_folders.install(), threshold] {
                return largestIn(install, [](const QString& name) { return name.startsWith(u".korvel.new-"); })
                    >= threshold;
            });
        }
        const int renames = pick(1, 3);
        auto count = std::make_shared<int>(0);
        const AppReplacement::Rename rename = [kind, renames, count](const QString& from, const QString& to) {
            const int n = ++*count;
            if (kind == 1 && n == renames)
                die();
            const std::error_code result = files::rename(from, to);
            if (kind == 2 && n == renames)
                die();
            return result;
        };
        AppReplacement replacement({ m_folders.executable() }, rename);
        for (int round = 0;; ++round) {
            const char version = round % 2 == 0 ? 'B' : 'A';
            const auto manifest
                = fixtures::releaseManifest(QStringLiteral("1.%1.0").arg(round + 1), releaseFiles(version));
            (void)replacement.installUpdate(
                manifest, m_folders.source(QStringLiteral("release-") + QLatin1Char(version)));
        }
    }

    // A firmware download from the local maker server into this run's work folder: killed at a
    // random byte of its part file, or once a download is whole and the next one begins.
    void firmwareDownload()
    {
        LocalMakerServer server;
        const qint64 size = 24 << 20;
        const qint64 id = server->catalogue().addFirmware(QStringLiteral("3.1.0"), size);
        QNetworkAccessManager network;
        ServerConnection connection { network, { server.baseAddress(), {} } };
        test::MemorySecretStore keychain;
        SessionTokenStore tokens { keychain };
        test::AlwaysConnected reachability;
        FileDownloader downloader { network, reachability };
        LinuxFileLocks locks;
        PrivateWorkFolder folder { m_folders.work(), locks };
        FirmwareAPIClient client { connection, tokens, downloader, folder };
        const qint64 threshold = pick(0, 3) == 0 ? size + 1 : pick(1, int(size - 1));
        auto whole = std::make_shared<std::atomic<bool>>(false);
        dieWhen([work = m_folders.work(), threshold, whole] {
            if (threshold > (24 << 20))
                return whole->load();
            QDirIterator it(
                work, { QStringLiteral("*.part") }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                if (QFileInfo(it.next()).size() >= threshold)
                    return true;
            return false;
        });
        for (;;) {
            const auto downloaded = test::finish(client.downloadFirmware(id));
            ASSERT_TRUE(downloaded.has_value()) << downloaded.error().description().toStdString();
            whole->store(true);
        }
    }

    // Batches of photos as the Photos page writes them: each photo through the gate while its kept
    // copy is staged beside the history, then its record, and the records flushed at each batch's
    // end. Killed while a photo is written, between a photo and its record (the copy staged and
    // not yet taken over), or while a copy is being staged.
    void batch()
    {
        test::NoSleepInhibitor inhibitor;
        DeviceWriteGate gate { inhibitor };
        ImportHistoryStore history(m_folders.data());
        DeviceMediaWriter writer(&history);
        const QString folder = m_folders.volume() + QStringLiteral("/photo");
        const QString staged = m_folders.data() + QStringLiteral("/originals/photo");
        const QString photos = m_folders.source(QStringLiteral("photos"));
        const QStringList sources = QDir(photos).entryList(QDir::Files, QDir::Name);
        const int item = pick(0, 5);
        const int point = pick(0, 2);
        const auto photosOnVolume
            = [folder] { return int(QDir(folder).entryList({ QStringLiteral("*.jpg") }, QDir::Files).size()); };
        if (point == 0) {
            // A photo after the item-th is being written once its temporary name holds any bytes (a
            // few photos on, a write that was never caught still ends the batch).
            dieWhen([folder, item, photosOnVolume] {
                const int whole = photosOnVolume();
                return whole >= item && (largestIn(folder, [](const QString& name) {
                    return TemporarySibling::isOne(name);
                }) > 0 || whole >= item + 3);
            });
        } else if (point == 2) {
            dieWhen([staged, item, photosOnVolume] {
                return photosOnVolume() >= item
                    && largestIn(staged, [](const QString& name) { return name.startsWith(u".staged-"); }) >= 0;
            });
        }
        for (int i = 0;; ++i) {
            const QUrl source = QUrl::fromLocalFile(photos + u'/' + sources[i % sources.size()]);
            DeviceMediaWriter::BatchItem written = test::finish(
                writer.writeBatchItem(&gate, BatchPhotoSource::file(source), folder, QStringLiteral("photo")));
            if (point == 1 && i == item)
                die();
            if (written.written.destName)
                (void)test::finish(writer.recordBatchItem(std::move(written), QStringLiteral("photo")));
            if (i % 3 == 2)
                test::finish(writer.flushBatch());
        }
    }

    // A video converted onto the device, again and again, each under a new name: killed at a
    // random byte of the file being written.
    void videoImport()
    {
        test::NoSleepInhibitor inhibitor;
        DeviceWriteGate gate { inhibitor };
        const QString folder = m_folders.volume() + QStringLiteral("/video");
        const qint64 threshold = pick(1, 256 << 10);
        const int rounds = pick(1, 2);
        auto converted = std::make_shared<std::atomic<int>>(0);
        dieWhen([folder, threshold, converted, rounds] {
            return converted->load() >= rounds
                || largestIn(folder, [](const QString& name) { return TemporarySibling::isOne(name); }) >= threshold;
        });
        for (;;) {
            const auto out = convertVideo(m_folders.source(QStringLiteral("clip.mp4")), folder, QStringLiteral("clip"),
                std::nullopt, 0, 1, gate, FilePlacement::asNewFile());
            ASSERT_TRUE(out.has_value()) << out.error().description().toStdString();
            ++*converted;
        }
    }

    // The older device's language install over an earlier complete one: the marker goes, the
    // files are written, the volume flushed and the marker written; killed before any file step,
    // or once the marker is written.
    void languagePack()
    {
        PreparedLanguagePack pack;
        pack.format = PreparedLanguagePack::Format::v2;
        pack.directory = m_folders.source(QStringLiteral("pack"));
        const int steps = UpdateFiles::countVisibleFiles(pack.directory);
        const int target = pick(1, steps + 1);
        int checks = 0;
        const LanguagePackInstaller installer;
        LanguagePackInstaller::removeDoneMarker(m_folders.volume());
        const auto installed = installer.install(pack, m_folders.volume(), {}, [&] {
            if (++checks == target)
                die();
            return false;
        });
        ASSERT_TRUE(installed.has_value());
        ASSERT_TRUE(installer.flushAndMarkDone(m_folders.volume()).has_value());
        die();
    }

    // The dual-mode update's copy as its run makes it, noting in the application's journal what it
    // is about to write: killed in the middle of a language file, between two of its blocks.
    void languagePackCopy()
    {
        const QString firmware = m_folders.source(QStringLiteral("fw.bin"));
        const QByteArray sha = QCryptographicHash::hash(readAll(firmware), QCryptographicHash::Sha256);
        PreparedLanguagePack pack;
        pack.format = PreparedLanguagePack::Format::v2;
        pack.directory = m_folders.source(QStringLiteral("pack"));
        const QString cut = m_folders.volume() + QStringLiteral("/Lang/") + cutLanguageFile;
        const qint64 whole = QFileInfo(pack.directory + u'/' + cutLanguageFile).size();
        const qint64 blocks = whole / qint64(LanguagePackInstaller::copyBlockSize);
        // The volume is looked at between any two blocks: the kill comes at one of those inside the file.
        const int target = pick(1, int(blocks) - 1);
        auto inside = std::make_shared<int>(0);
        const auto probe = [cut, whole, target, inside](const QString& root) -> std::optional<quint64> {
            const qint64 size = QFileInfo(cut).size();
            if (size > 0 && size < whole && ++*inside == target)
                die();
            struct stat info { };
            if (::stat(QFile::encodeName(root).constData(), &info) != 0)
                return std::nullopt;
            return static_cast<quint64>(info.st_dev);
        };
        const auto volume = PinnedVolume::take(m_folders.volume(), probe);
        ASSERT_TRUE(volume.has_value());
        RunLeftovers leftovers(RunLeftovers::defaultJournal());
        const QString device = SimulatedDevice::DefaultSerialNumber;
        leftovers.begin(device);
        LanguagePackInstaller::removeDoneMarker(m_folders.volume());
        const HIDDropMonitor monitor;
        const LanguagePackInstaller installer;
        RunLeftovers::Files written;
        const auto copied = UpdateFiles::copyUpdatePayload(
            *volume, firmware, sha, pack, installer, UpdateFiles::countVisibleFiles(pack.directory), monitor,
            [](int, int) {}, &written, leftovers.noteFor(device));
        ADD_FAILURE() << "the copy ended without the kill: " << (copied ? "copied" : "failed");
    }

    Folders m_folders;
    std::mt19937 m_random;
};

} // namespace

// One kill of one row; the parent below starts it (KillTable.OnlyWholeFilesRemain).
TEST(KillTableChild, Run)
{
    const QString home = qEnvironmentVariable("KORVEL_KILL_HOME");
    const Row* row = rowNamed(qEnvironmentVariable("KORVEL_KILL_ROW"));
    if (home.isEmpty() || !row)
        GTEST_SKIP() << "runs as the child of KillTable.OnlyWholeFilesRemain";
    log::Silence quiet;
    Child(Folders { home }, qEnvironmentVariable("KORVEL_KILL_SEED").toUInt()).run(row->operation);
}

namespace {

// The parent's side: the row's inputs, the restart, and the look at what is left.
class KillTable : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        folders.home = home.path();
        for (const QString& name : SimulatedFolders)
            ASSERT_TRUE(QDir().mkpath(folders.volume() + u'/' + name));
        ASSERT_TRUE(QDir().mkpath(folders.work()));
        ASSERT_TRUE(QDir().mkpath(folders.data()));
        prepare(GetParam().operation);
    }

    inline static const QStringList SimulatedFolders { QStringLiteral("photo"), QStringLiteral("video"),
        QStringLiteral("Ani_bg"), QStringLiteral("Ani_Ox"), QStringLiteral("Lang") };

    void prepare(Operation operation)
    {
        switch (operation) {
        case Operation::updateCopy:
            writeAll(folders.source(QStringLiteral("fw.bin")), randomBytes(6 << 20, 7));
            preparePack(1);
            break;
        case Operation::languagePackCopy: {
            writeAll(folders.source(QStringLiteral("fw.bin")), randomBytes(256 << 10, 11));
            // The device's language files of an earlier update, complete with their marker; the
            // new pack holds them (with other bytes), one file before them and one in the middle.
            const QStringList earlier { QStringLiteral("fonts/latin.fnt"), QStringLiteral("strings/de.json"),
                QStringLiteral("strings/en.json") };
            for (const QString& name : earlier) {
                writeAll(folders.source(QStringLiteral("pack/") + name), randomBytes(96 << 10, qHash(name)));
                writeAll(folders.volume() + QStringLiteral("/Lang/") + name, QByteArray("old ") + name.toUtf8());
            }
            writeAll(folders.source(QStringLiteral("pack/fonts/de.fnt")), randomBytes(64 << 10, 12));
            writeAll(folders.source(QStringLiteral("pack/") + cutLanguageFile),
                randomBytes(8 * qint64(LanguagePackInstaller::copyBlockSize) + 1234, 13));
            writeAll(folders.volume() + QStringLiteral("/Lang/.done"), {});
            break;
        }
        case Operation::languagePack:
            preparePack(2);
            // An earlier install, complete with its marker.
            for (const QString& name : filesBelow(folders.source(QStringLiteral("pack"))))
                writeAll(folders.volume() + QStringLiteral("/Lang/") + name, QByteArray("old ") + name.toUtf8());
            writeAll(folders.volume() + QStringLiteral("/Lang/.done"), {});
            break;
        case Operation::selfInstall:
            for (const char version : { 'A', 'B' })
                for (const auto& file : releaseFiles(version))
                    writeAll(folders.source(QStringLiteral("release-") + QLatin1Char(version)) + u'/' + file.path,
                        file.data);
            for (const auto& file : releaseFiles('A'))
                writeAll(folders.install() + u'/' + file.path, file.data);
            break;
        case Operation::firmwareDownload:
            break;
        case Operation::batch:
            ASSERT_TRUE(QDir().mkpath(folders.source(QStringLiteral("photos"))));
            for (int i = 0; i < 4; ++i) {
                QImage image(1200, 900, QImage::Format_RGB32);
                image.fill(QColor::fromHsv(i * 80, 200, 220));
                ASSERT_TRUE(image.save(folders.source(QStringLiteral("photos/p%1.jpg").arg(i)), "JPEG", 95));
            }
            break;
        case Operation::videoImport:
            ASSERT_TRUE(QDir().mkpath(folders.source()));
            ASSERT_TRUE(test::makeClip(folders.source(QStringLiteral("clip.mp4")),
                { "testsrc2=size=320x240:rate=30:duration=1" }, { "-c:v", "libx264", "-preset", "ultrafast" }));
            break;
        }
    }

    // A version 2 pack of a few files, one of them in a folder.
    void preparePack(quint32 seed)
    {
        const QString pack = folders.source(QStringLiteral("pack"));
        writeAll(pack + QStringLiteral("/en.json"), randomBytes(256 << 10, seed));
        writeAll(pack + QStringLiteral("/de.json"), randomBytes(256 << 10, seed + 1));
        writeAll(pack + QStringLiteral("/fonts/main.fnt"), randomBytes(512 << 10, seed + 2));
    }

    // One child, killed at the point its seed picks; false when it ended some other way.
    ::testing::AssertionResult killOnce(quint32 seed)
    {
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVEL_KILL_HOME"), folders.home);
        env.insert(QStringLiteral("KORVEL_KILL_ROW"), QString::fromLatin1(GetParam().name));
        env.insert(QStringLiteral("KORVEL_KILL_SEED"), QString::number(seed));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), folders.home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), folders.home + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A killed process leaves its allocations: nothing to report there.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=KillTableChild.Run"), QStringLiteral("--gtest_repeat=1") });
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            return ::testing::AssertionFailure() << "seed " << seed << ": not killed within 60 s";
        }
        if (child.exitStatus() != QProcess::CrashExit)
            return ::testing::AssertionFailure() << "seed " << seed << ": ended with " << child.exitCode() << "\n"
                                                 << child.readAll().toStdString();
        return ::testing::AssertionSuccess();
    }

    // What the next start and the next grant of the storage do.
    void restart()
    {
        LinuxFileLocks locks;
        PrivateWorkFolder(folders.work(), locks).removeEndedRuns();
        AppReplacement::removeStagedCopies({ folders.executable() });
        ImportHistoryFolder(folders.data()).removeLeftovers();
        test::NoSleepInhibitor inhibitor;
        DeviceWriteGate gate { inhibitor };
        (void)LeftoverSweep::run(folders.volume(), gate);
    }

    // The next grant of the device's storage after the restart, as the application makes it: the
    // coordinator reads the journal, the simulated device grants its storage over the row's volume
    // and an oracle watches the volume meanwhile. Returns what the oracle flagged.
    QStringList grantAfterRestart()
    {
        log::Silence quiet;
        VirtualClock clock;
        ScopedClock scoped { clock };
        test::NoSleepInhibitor inhibitor;
        test::FakePowerMonitor power;
        test::FakeFlusher flusher;
        DeviceWriteGate gate { inhibitor };
        SimulatedDevice device { folders.volume() };
        VolumeWriteOracle oracle { device, std::make_unique<InotifyFolderTreeWatch>(folders.volume()) };
        EXPECT_TRUE(oracle.isWatching());
        SimulatedHIDTransport transport { &device };
        HIDDeviceManager hid { &transport };
        USBDeviceManager usb { std::make_shared<SimulatedUSBScanBackend>(&device),
            std::make_shared<SimulatedVolumeEraser>(&device) };
        StorageAccessCoordinator coordinator { { gate, inhibitor, power, flusher,
            [&gate](QString root, RunLeftovers::Files runFiles) {
                return LeftoverSweep::runInBackground(std::move(root), gate, std::move(runFiles));
            },
            folders.journal() } };
        EXPECT_FALSE(coordinator.runLeftovers().pending(SimulatedDevice::DefaultSerialNumber).isEmpty())
            << "the journal names nothing";
        coordinator.attach(hid, usb);
        coordinator.setWindowVisible(true);
        coordinator.setOnMediaPage(true);
        QDeadlineTimer deadline(60000);
        const auto swept = [&] {
            return coordinator.state() == StorageAccessCoordinator::State::granted
                && coordinator.runLeftovers().pending(SimulatedDevice::DefaultSerialNumber).isEmpty();
        };
        while (!swept() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            VirtualClock::drainEvents();
            if (QThreadPool::globalInstance()->activeThreadCount() > 0)
                continue;
            if (const auto due = clock.nextDue(); due && !swept())
                clock.advance(std::max(*due - clock.now(), Nanos(0)));
        }
        EXPECT_TRUE(swept()) << "no grant swept the volume";
        QThreadPool::globalInstance()->waitForDone();
        oracle.poll();
        QStringList flagged;
        for (const auto& change : oracle.flagged())
            flagged << change.event + u' ' + change.path;
        return flagged;
    }

    void expectOnlyWholeFiles(quint32 seed)
    {
        SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
        // No temporary name anywhere on the volume.
        for (const QString& name : filesBelow(folders.volume()))
            EXPECT_FALSE(TemporarySibling::isOne(QFileInfo(name).fileName())) << name.toStdString();
        // The cache: no run's folder, the killed run's least of all.
        EXPECT_TRUE(QDir(folders.work()).entryList({ QStringLiteral("run-*") }, QDir::AllEntries).isEmpty())
            << QDir(folders.work()).entryList(QDir::AllEntries).join(u' ').toStdString();

        switch (GetParam().operation) {
        case Operation::updateCopy: {
            const QString update = folders.volume() + QStringLiteral("/update.bin");
            if (QFileInfo::exists(update)) {
                EXPECT_EQ(readAll(update), readAll(folders.source(QStringLiteral("fw.bin")))) << "a cut update.bin";
            }
            break;
        }
        case Operation::languagePackCopy: {
            // No update.bin the device was never told of, no cut language file, and every other
            // language file whole: the pack's where the copy got to, else the device's own.
            EXPECT_FALSE(QFileInfo::exists(folders.volume() + QStringLiteral("/update.bin")));
            EXPECT_FALSE(QFileInfo::exists(folders.volume() + QStringLiteral("/Lang/") + cutLanguageFile));
            EXPECT_FALSE(QFileInfo::exists(folders.volume() + QStringLiteral("/Lang/fonts/es")))
                << "a folder made for it";
            const QStringList lang = filesBelow(folders.volume() + QStringLiteral("/Lang"));
            EXPECT_EQ(lang.join(u' ').toStdString(), "fonts/de.fnt fonts/latin.fnt strings/de.json strings/en.json");
            for (const QString& name : lang) {
                const QByteArray bytes = readAll(folders.volume() + QStringLiteral("/Lang/") + name);
                EXPECT_TRUE(bytes == readAll(folders.source(QStringLiteral("pack/")) + name)
                    || bytes == QByteArray("old ") + name.toUtf8())
                    << name.toStdString() << " is neither the pack's nor the device's";
            }
            EXPECT_FALSE(QFileInfo::exists(folders.journal())) << "the journal outlived the sweep";
            break;
        }
        case Operation::languagePack:
            // A marker vouches for a whole pack; without it the device knows the pack is not.
            if (QFileInfo::exists(folders.volume() + QStringLiteral("/Lang/.done"))) {
                for (const QString& name : filesBelow(folders.source(QStringLiteral("pack")))) {
                    EXPECT_EQ(readAll(folders.volume() + QStringLiteral("/Lang/") + name),
                        readAll(folders.source(QStringLiteral("pack/")) + name))
                        << name.toStdString();
                }
            }
            break;
        case Operation::selfInstall: {
            QStringList entries = QDir(folders.install())
                                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            entries.sort();
            EXPECT_EQ(entries, QStringList({ QStringLiteral("korvel"), QStringLiteral("resources") }));
            // Each of the executable and the resource folder is one release's, whole.
            const QByteArray executable = readAll(folders.executable());
            EXPECT_TRUE(executable == releaseFiles('A')[0].data || executable == releaseFiles('B')[0].data)
                << "the executable is " << executable.size() << " bytes of neither release";
            const QString resources = folders.install() + QStringLiteral("/resources");
            bool matched = false;
            for (const char version : { 'A', 'B' }) {
                QStringList names;
                bool same = true;
                for (const auto& file : releaseFiles(version)) {
                    if (!file.path.startsWith(u"resources/"))
                        continue;
                    names << file.path.mid(10);
                    same = same && readAll(folders.install() + u'/' + file.path) == file.data;
                }
                names.sort();
                matched = matched || (same && filesBelow(resources) == names);
            }
            EXPECT_TRUE(matched) << filesBelow(resources).join(u' ').toStdString();
            break;
        }
        case Operation::firmwareDownload:
            break;
        case Operation::batch: {
            for (const QString& name : QDir(folders.volume() + QStringLiteral("/photo")).entryList(QDir::Files)) {
                const QImage photo(folders.volume() + QStringLiteral("/photo/") + name);
                EXPECT_EQ(photo.size(), QSize(360, 360)) << name.toStdString() << " is not a whole photo";
            }
            const QString history = folders.data() + QStringLiteral("/import_history.json");
            if (QFileInfo::exists(history)) {
                QJsonParseError error;
                QJsonDocument::fromJson(readAll(history), &error);
                EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
            }
            // The history and its kept copies, nothing half-written beside them.
            for (const QString& name : filesBelow(folders.data()))
                EXPECT_TRUE(name == QStringLiteral("import_history.json")
                    || (name.startsWith(u"originals/") && !QFileInfo(name).fileName().startsWith(u'.')))
                    << name.toStdString();
            break;
        }
        case Operation::videoImport:
            for (const QString& name : QDir(folders.volume() + QStringLiteral("/video")).entryList(QDir::Files)) {
                const QByteArray avi = readAll(folders.volume() + QStringLiteral("/video/") + name);
                ASSERT_GE(avi.size(), 12) << name.toStdString();
                const quint32 riffSize = qFromLittleEndian<quint32>(avi.constData() + 4);
                EXPECT_TRUE(avi.startsWith("RIFF") && qint64(riffSize) + 8 == avi.size())
                    << name.toStdString() << " is not a whole AVI file";
                EXPECT_FALSE(test::aviChunks(avi, "00dc").isEmpty()) << name.toStdString() << " has no picture";
                EXPECT_GT(avi.lastIndexOf("idx1"), avi.indexOf("movi")) << name.toStdString() << " has no index";
            }
            break;
        }
    }

    QTemporaryDir home;
    Folders folders;
};

} // namespace

// Kills at random points of each long write, each followed by a restart: bounded to a few kills
// per row. KORVEL_KILL_SEED_BASE repeats a run's points.
TEST_P(KillTable, OnlyWholeFilesRemain)
{
    const quint32 base = qEnvironmentVariableIsSet("KORVEL_KILL_SEED_BASE")
        ? qEnvironmentVariable("KORVEL_KILL_SEED_BASE").toUInt()
        : QRandomGenerator::global()->generate();
    for (int kill = 0; kill < killsPerRow; ++kill) {
        const quint32 seed = base + quint32(kill);
        const QStringList before = filesBelow(folders.volume());
        ASSERT_TRUE(killOnce(seed));
        restart();
        if (GetParam().operation == Operation::languagePackCopy) {
            const QStringList killed = filesBelow(folders.volume());
            const QStringList flagged = grantAfterRestart();
            EXPECT_TRUE(flagged.isEmpty()) << flagged.join(u'\n').toStdString();
            SCOPED_TRACE("before: " + before.join(u' ').toStdString() + "\nkilled: " + killed.join(u' ').toStdString()
                + "\nafter the grant: " + filesBelow(folders.volume()).join(u' ').toStdString());
            expectOnlyWholeFiles(seed);
        } else {
            expectOnlyWholeFiles(seed);
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, KillTable, ::testing::ValuesIn(rows), [](const ::testing::TestParamInfo<Row>& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(u'-', u'_');
    return name.toStdString();
});
