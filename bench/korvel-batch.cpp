// Puts generated camera-size photos onto the simulated device's volume through the real batch
// import (the Photos page's model, the simulated dual-mode device with its storage granted, the
// application's write gate and an import history in a temporary data folder), then converts the
// same files with vipsthumbnail and with korvel-photo on one thread. Prints the per-item load,
// decode, write and history times, the batch's time per photo against vipsthumbnail's and against
// korvel-photo's (the same work without the page, the gate and the history), and the peak memory
// the batch took above the idle process.
//   korvel-batch [--count N] [--png] [--photos DIR]
// --png converts the generated JPEGs to PNGs of the same size first (no DCT scaling applies).
// Run from an optimised build (build/run/bench); korvel-make-photos and korvel-photo must be beside it.
#include "core/Log.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/storage/CoordinatorFakes.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "device/storage/HIDDeviceStorageLink.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/storage/USBDeviceStorageLink.h"
#include "device/usb/USBDeviceManager.h"
#include "media/library/ImportHistoryStore.h"
#include "media/library/MediaBrowserModel.h"

#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

using namespace korvel;

namespace {

struct Stats {
    double mean = 0, p95 = 0, max = 0;
};
Stats statsOf(QList<double> v)
{
    Stats s;
    if (v.isEmpty())
        return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    s.mean = sum / double(v.size());
    s.p95 = v[std::min<qsizetype>(v.size() - 1, qsizetype(double(v.size()) * 0.95))];
    s.max = v.last();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 50;
    bool png = false;
    QString photos;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--count") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--png"))
            png = true;
        else if (args[i] == QLatin1String("--photos") && i + 1 < args.size())
            photos = args[++i];
        else {
            std::fprintf(stderr, "usage: korvel-batch [--count N] [--png] [--photos DIR]\n");
            return 2;
        }
    }

    QTemporaryDir work;
    if (photos.isEmpty())
        photos = work.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    QStringList jpegs = QDir(photos).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
    if (jpegs.size() != count) {
        std::fprintf(stderr, "generating %d camera-like 4000×3000 JPEGs…\n", count);
        const QString maker = QCoreApplication::applicationDirPath() + QStringLiteral("/korvel-make-photos");
        if (QProcess::execute(maker, { photos, QString::number(count) }) != 0) {
            std::fprintf(stderr, "%s failed\n", qPrintable(maker));
            return 2;
        }
        jpegs = QDir(photos).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
    }
    QStringList sources;
    if (png) {
        const QString pngs = work.filePath(QStringLiteral("png"));
        QDir().mkpath(pngs);
        for (const QString& name : jpegs) {
            QImage image(photos + QLatin1Char('/') + name);
            const QString out = pngs + QLatin1Char('/') + QFileInfo(name).completeBaseName() + QStringLiteral(".png");
            image.save(out, "PNG", 50);
            sources.append(out);
        }
    } else {
        for (const QString& name : jpegs)
            sources.append(photos + QLatin1Char('/') + name);
    }
    qint64 largestSource = 0, allSources = 0;
    for (const QString& s : sources) {
        largestSource = std::max(largestSource, QFileInfo(s).size());
        allSources += QFileInfo(s).size();
    }

    // The simulated dual-mode device, its storage handed over to the computer.
    log::Silence quiet;
    const QString volume = work.filePath(QStringLiteral("simulated-device"));
    SimulatedDevice device(volume);
    device.setFirmwareVersion(QStringLiteral("3.0.0"));
    SimulatedHIDTransport transport(&device);
    HIDDeviceManager hid(&transport);
    USBDeviceManager usb(
        std::make_shared<SimulatedUSBScanBackend>(&device), std::make_shared<SimulatedVolumeEraser>(&device));
    test::FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate(inhibitor);
    test::FakePowerMonitor power;
    test::FakeFlusher flusher;
    StorageAccessCoordinator storage(StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });
    HIDDeviceStorageLink hidLink(hid);
    USBDeviceStorageLink usbLink(usb);
    storage.attach(hidLink, usbLink);
    storage.setWindowVisible(true);
    storage.setOnMediaPage(true);
    if (!bench::waitUntil(
            [&] { return hid.postPairingDone() && storage.isStorageReady() && usb.mountPath(); }, 30000)) {
        std::fprintf(stderr, "the simulated device did not hand its storage over\n");
        return 1;
    }
    QTemporaryDir data;
    ImportHistoryStore history(data.path());
    MediaBrowserModel page;
    page.setItem(SidebarItem::photos);
    page.setUsbManager(&usb);
    page.setStorageAccess(&storage);
    page.setImportHistory(&history);
    if (!bench::waitUntil([&] { return page.showsListing() && page.importReady(); }, 30000)) {
        std::fprintf(stderr, "the Photos page did not become ready\n");
        return 1;
    }
    const QString folder = *usb.mountPath() + QStringLiteral("/photo");

    QList<BatchPhotoSource> batch;
    for (const QString& s : sources)
        batch.append(BatchPhotoSource::file(QUrl::fromLocalFile(s)));
    const auto runKorvelPhoto = [&](int round) {
        struct Run {
            double seconds = 0;
            int status = 0;
        };
        const QString out = work.filePath(QStringLiteral("korvel-photo-%1").arg(round));
        QElapsedTimer clock;
        clock.start();
        const int status = QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/korvel-photo"),
            { QFileInfo(sources.first()).path(), out, QStringLiteral("--threads"), QStringLiteral("1") });
        return Run { double(clock.nsecsElapsed()) / 1e9, status };
    };
    const auto photoBefore = runKorvelPhoto(0);

    QThreadPool::globalInstance()->waitForDone();
    log::Capture lines;
    const QString loadBefore = bench::loadAverage();
    bench::PeakMemory memory;
    memory.start();
    QElapsedTimer batchClock;
    batchClock.start();
    bool ended = false;
    QObject::connect(&page, &MediaBrowserModel::batchImportFinished, [&] { ended = true; });
    page.startBatchImport(batch, folder);
    bench::waitUntil([&] { return ended; }, 3600 * 1000);
    const double batchSeconds = double(batchClock.nsecsElapsed()) / 1e9;
    const double aboveIdleMb = memory.peakAboveIdleMb();

    QList<double> load, decode, write, record;
    int written = 0;
    const QRegularExpression item(QStringLiteral("^\\[BatchImport\\] \\d+/\\d+ (\\S+): load (\\d+) ms, decode\\+crop "
                                                 "(\\d+) ms, write (\\d+) ms, history (\\d+) ms"));
    for (const QString& line : lines.lines()) {
        const auto m = item.match(line);
        if (!m.hasMatch())
            continue;
        written += m.captured(1).startsWith(QLatin1String("FAILED")) ? 0 : 1;
        load.append(m.captured(2).toDouble());
        decode.append(m.captured(3).toDouble());
        write.append(m.captured(4).toDouble());
        record.append(m.captured(5).toDouble());
    }

    // vipsthumbnail over the same files, the same square and quality.
    const QString vipsOut = work.filePath(QStringLiteral("vips"));
    QDir().mkpath(vipsOut);
    QStringList vipsArgs { QStringLiteral("--size"), QStringLiteral("360x360"), QStringLiteral("--smartcrop"),
        QStringLiteral("centre"), QStringLiteral("-o"), vipsOut + QStringLiteral("/%s.jpg[Q=92]") };
    vipsArgs += sources;
    QElapsedTimer vipsClock;
    vipsClock.start();
    const int vipsStatus = QProcess::execute(QStringLiteral("vipsthumbnail"), vipsArgs);
    const double vipsSeconds = double(vipsClock.nsecsElapsed()) / 1e9;
    // The batch handles one photo at a time on one thread; vipsthumbnail on one thread too.
    QProcess oneThread;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    oneThread.setProcessEnvironment(environment);
    vipsClock.restart();
    oneThread.start(QStringLiteral("vipsthumbnail"), vipsArgs);
    oneThread.waitForFinished(-1);
    const double vipsOneSeconds = double(vipsClock.nsecsElapsed()) / 1e9;

    // The same photos through korvel-photo on one thread, once more after the batch: the same read,
    // decode, render and write without the page, the gate or the history around them. The two
    // runs bracket the batch; their mean is the reference on a machine whose load changes.
    const double photoSeconds = (photoBefore.seconds + runKorvelPhoto(1).seconds) / 2;
    const int photoStatus = photoBefore.status;

    const QString loadAfter = bench::loadAverage();
    const double perItem = batchSeconds * 1000 / count;
    const double vipsPerPhoto = vipsSeconds * 1000 / count;
    const double ratio = perItem / vipsPerPhoto;
    const qint64 boundMb = 48 + largestSource / (1024 * 1024) + 32;
    auto print = [](const char* what, const QList<double>& v) {
        const Stats s = statsOf(v);
        std::printf("%-22s mean %7.1f ms   p95 %7.1f ms   max %7.1f ms\n", what, s.mean, s.p95, s.max);
    };
    std::printf("sources                %d × 4000×3000 %s, %.1f MB, largest %.1f MB\n", count, png ? "PNG" : "JPEG",
        double(allSources) / 1048576, double(largestSource) / 1048576);
    std::printf("written                %d of %d into %s\n", written, count, qPrintable(folder));
    print("load", load);
    print("decode+crop", decode);
    print("write", write);
    print("history", record);
    std::printf("batch                  %.3f s, %.1f ms per photo\n", batchSeconds, perItem);
    std::printf("vipsthumbnail          %.3f s, %.1f ms per photo%s\n", vipsSeconds, vipsPerPhoto,
        vipsStatus == 0 ? "" : " (FAILED)");
    // The speed bound is for camera JPEGs, where DCT scaling applies; a PNG run checks the memory bound only.
    std::printf("batch/vipsthumbnail    %.3f (%s)\n", ratio, png ? "not bound for PNGs" : "required ≤ 1.0");
    std::printf("vipsthumbnail, 1 thread %.3f s, %.1f ms per photo; batch/that %.3f\n", vipsOneSeconds,
        vipsOneSeconds * 1000 / count, perItem / (vipsOneSeconds * 1000 / count));
    const double photoPerItem = photoSeconds * 1000 / count;
    const double photoRatio = perItem / photoPerItem;
    std::printf("korvel-photo, 1 thread %.3f s (mean of a run before and one after the batch), %.1f ms per photo%s; "
                "batch/that %.3f (%s)\n",
        photoSeconds, photoPerItem, photoStatus == 0 ? "" : " (FAILED)", photoRatio,
        png ? "not bound for PNGs" : "required ≤ 1.2");
    const double decodePath = statsOf(load).mean + statsOf(decode).mean + statsOf(write).mean;
    std::printf("load+decode+write      %.1f ms per photo (the history's kept copy aside); /vipsthumbnail %.3f\n",
        decodePath, decodePath / vipsPerPhoto);
    std::printf("peak RSS above idle    %.1f MB (idle %.1f MB; bound %lld MB: 48 + largest source + 32)\n", aboveIdleMb,
        double(memory.idleKb()) / 1024, static_cast<long long>(boundMb));
    const bool ok = written == count && vipsStatus == 0 && photoStatus == 0
        && (png || (ratio <= 1.0 && photoRatio <= 1.2)) && aboveIdleMb <= double(boundMb);
    std::printf("load average           %s before, %s after (%d processors)\n", qPrintable(loadBefore),
        qPrintable(loadAfter), QThread::idealThreadCount());
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
