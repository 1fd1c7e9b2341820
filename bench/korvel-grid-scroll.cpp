// korvel-grid-scroll: how smoothly the media grid lists, first shows and scrolls a full device.
//
// Fills the simulated device's photo/ folder with 1,000 device JPEGs (360×360) and video/ with 100
// device AVIs, opens the real media page in a window, waits for the listing, then scrolls the
// grid to its end and back at a steady speed, first with a cold thumbnail cache and then with a
// warm one. A heartbeat timer on the GUI thread measures the longest stall in each phase; the
// time until every visible cell has its thumbnail and the cache's size are printed too.
// Bound: no GUI-thread stall over 16 ms.
//
// Run it under Xvfb from an optimised build:
//   ninja -C build/run korvel-grid-scroll
//   xvfb-run -a -s "-screen 0 1400x900x24" build/run/bench/korvel-grid-scroll [--photos N] [--videos N]
// --photo-file FILE puts a copy of FILE in photo/ as IMG_0000.mp4, the newest file, for the memory
// its thumbnail takes (a video of many streams, say).
// KORVEL_STALL_TRACE=1 (with QSG_RENDER_TIMING=1) prints when each phase's longest stall began, on
// the clock of the timestamped log lines, to find what the GUI thread was doing then.
#include "device/gate/WriteGate.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/HIDDeviceStorageLink.h"
#include "device/storage/SleepInhibitor.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/storage/SystemPowerMonitor.h"
#include "device/storage/USBDeviceStorageLink.h"
#include "device/storage/VolumeFlusher.h"
#include "device/usb/USBDeviceManager.h"
#include "media/library/MediaBrowserModel.h"
#include "media/library/ThumbnailService.h"
#include "media/video/AVIWriter.h"
#include "pagekit/SidebarItem.h"

#include "BenchSupport.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>

using namespace korvel;

namespace {

class NoInhibitor final : public SleepInhibitor {
public:
    Id inhibit(Kind, const QString&) override { return 1; }
    void release(Id) override { }
};
class NoPower final : public SystemPowerMonitor {
public:
    bool start() override { return true; }
};
class NoFlush final : public VolumeFlusher {
public:
    QCoro::Task<std::expected<void, std::error_code>> flush(QString) override { co_return {}; }
};
class Open final : public WriteGate {
protected:
    bool enter() override { return true; }
    void leave() override { }
};

QByteArray deviceJpeg(int n)
{
    QImage image(360, 360, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 160, 90));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((n * 37 + 180) % 360, 200, 230));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(180, 180), 40 + n % 120, 40 + n % 120);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(80);
    p.setFont(font);
    p.drawText(QRect(0, 0, 360, 360), Qt::AlignCenter, QString::number(n));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

// The GUI thread's own processor time so far.
qint64 threadCpuNs()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest gap between two heartbeats while a phase runs, and the longest run of the GUI
// thread's own work: the processor time it spent between two heartbeats. The gap also holds the
// waits the GUI thread has no work in: blocked in the scene graph's sync until the render thread
// takes the frame (with a software renderer under Xvfb, mostly the previous frame's swap), and
// waiting for a processor on a loaded machine. The work is delegates, bindings, the listing and
// the image provider's hand-off: what stalls the GUI on any machine.
struct Heartbeat {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lastCpu = 0;
    qint64 worst = 0;
    qint64 worstAt = 0;
    qint64 worstWork = 0;
    qint64 worstWorkAt = 0;
    Heartbeat()
    {
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { beat(); });
        clock.start();
        lastCpu = threadCpuNs();
        timer.start();
    }
    void beat()
    {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        if (now - last > worst) {
            worst = now - last;
            worstAt = last;
        }
        if (cpu - lastCpu > worstWork) {
            worstWork = cpu - lastCpu;
            worstWorkAt = last;
        }
        last = now;
        lastCpu = cpu;
    }
    struct Stall {
        double whole = 0;
        double work = 0;
    };
    // Starts a phase; returns the longest stall and the longest work of the phase before.
    Stall phase()
    {
        beat();
        const Stall stall { worst / 1e6, worstWork / 1e6 };
        if (qEnvironmentVariableIsSet("KORVEL_STALL_TRACE"))
            std::fprintf(stderr, "STALL %.1f ms from %.1f; work %.1f ms from %.1f\n", stall.whole, worstAt / 1e6,
                stall.work, worstWorkAt / 1e6);
        worst = worstWork = 0;
        return stall;
    }
};

void collect(QQuickItem* item, const char* name, QList<QQuickItem*>& out)
{
    if (item->objectName() == QLatin1StringView(name))
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, name, out);
}

QQuickItem* find(QQuickItem* item, const char* name)
{
    QList<QQuickItem*> found;
    collect(item, name, found);
    return found.isEmpty() ? nullptr : found.first();
}

// Every thumbnail of a cell in view has finished loading.
bool visibleThumbnailsReady(QQuickItem* grid)
{
    QList<QQuickItem*> images;
    collect(grid, "thumbnail", images);
    const QRectF viewport(0, 0, grid->width(), grid->height());
    int seen = 0;
    for (QQuickItem* image : images) {
        const QRectF r = image->mapRectToItem(grid, QRectF(0, 0, image->width(), image->height()));
        if (!image->isVisible() || !viewport.intersects(r))
            continue;
        ++seen;
        if (image->property("status").toInt() == 2 /* Image.Loading */)
            return false;
    }
    return seen > 0;
}

} // namespace

QElapsedTimer traceClock;
void timestamped(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::fprintf(stderr, "%9.1f %s\n", traceClock.nsecsElapsed() / 1e6, qPrintable(text));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("KORVEL_STALL_TRACE")) {
        traceClock.start();
        qInstallMessageHandler(timestamped);
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({ QStringLiteral("photos"), QStringLiteral("photos on the device"), QStringLiteral("N"),
        QStringLiteral("1000") });
    options.addOption({ QStringLiteral("videos"), QStringLiteral("videos on the device"), QStringLiteral("N"),
        QStringLiteral("100") });
    options.addOption({ QStringLiteral("speed"), QStringLiteral("scroll speed, points per second"), QStringLiteral("N"),
        QStringLiteral("3000") });
    options.addOption({ QStringLiteral("photo-file"), QStringLiteral("a file put in photo/ as IMG_0000.mp4"),
        QStringLiteral("FILE") });
    options.process(app);
    const QString photoFile = options.value(QStringLiteral("photo-file"));
    const int photos = options.value(QStringLiteral("photos")).toInt() + (photoFile.isEmpty() ? 0 : 1);
    const int videos = options.value(QStringLiteral("videos")).toInt();
    const double speed = options.value(QStringLiteral("speed")).toDouble();

    QTemporaryDir dir;
    const QString volume = dir.filePath(QStringLiteral("simulated-device"));
    SimulatedDevice device(volume);
    device.setFirmwareVersion(QStringLiteral("3.0.0"));
    {
        QElapsedTimer t;
        t.start();
        Open open;
        const int generated = photos - (photoFile.isEmpty() ? 0 : 1);
        for (int i = 0; i < generated; ++i) {
            QFile f(QStringLiteral("%1/photo/IMG_%2.jpg").arg(volume).arg(i, 4, 10, QLatin1Char('0')));
            if (!f.open(QIODevice::WriteOnly) || f.write(deviceJpeg(i)) < 0)
                return 1;
        }
        for (int i = 0; i < videos; ++i) {
            const std::vector<QByteArray> frames { deviceJpeg(i), deviceJpeg(i + 1), deviceJpeg(i + 2) };
            if (!writeAVI(frames, 10, 360, 360, std::nullopt,
                    QStringLiteral("%1/video/clip_%2.avi").arg(volume).arg(i, 3, 10, QLatin1Char('0')), open))
                return 1;
        }
        if (!photoFile.isEmpty()) {
            const QString copy = volume + QStringLiteral("/photo/IMG_0000.mp4");
            // Copied last, it is the newest: the grid shows it first.
            if (!QFile::copy(photoFile, copy))
                return 1;
        }
        std::printf("filled the volume: %d photos, %d videos in %.1f s\n", photos, videos, t.elapsed() / 1000.0);
    }

    SimulatedHIDTransport transport(&device);
    HIDDeviceManager hid(&transport);
    USBDeviceManager usb(
        std::make_shared<SimulatedUSBScanBackend>(&device), std::make_shared<SimulatedVolumeEraser>(&device));
    NoInhibitor inhibitor;
    NoPower power;
    NoFlush flusher;
    DeviceWriteGate gate(inhibitor);
    StorageAccessCoordinator storage(StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });
    HIDDeviceStorageLink hidLink(hid);
    USBDeviceStorageLink usbLink(usb);
    storage.attach(hidLink, usbLink);
    storage.setWindowVisible(true);
    storage.setOnMediaPage(true);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Korvel.Media
Window {
    width: 1200; height: 800; visible: true
    required property QtObject usb
    required property QtObject storage
    property alias page: page
    // No dashboard and no shell services: the grid lists and scrolls with the page's defaults.
    MediaBrowserView {
        id: page; anchors.fill: parent; item: 1; usbManager: usb; storageAccess: storage; syncManager: null
    }
}
)",
        QUrl());
    if (component.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    Heartbeat heartbeat;
    if (traceClock.isValid())
        heartbeat.clock = traceClock;
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({ { QStringLiteral("usb"), QVariant::fromValue<QObject*>(&usb) },
            { QStringLiteral("storage"), QVariant::fromValue<QObject*>(&storage) } }));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // As the application's window shell does.
    engine.setIncubationController(window->incubationController());
    auto* page = root->property("page").value<QQuickItem*>();
    auto* browser = qobject_cast<MediaBrowserModel*>(page->property("browser").value<QObject*>());
    page->setProperty("item", int(SidebarItem::photos));

    // The window's first frame (the scene graph starting, shaders compiled) is no part of the page.
    bool drawn = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = true; });
    bench::waitUntil([&] { return drawn; }, 60000);
    std::printf("first frame of the window after %.0f ms\n", heartbeat.clock.elapsed() * 1.0);
    const QString loadBefore = bench::loadAverage();
    bench::PeakMemory memory;
    memory.start();
    auto stallText = [](const Heartbeat::Stall& stall) {
        return QStringLiteral("longest stall %1 ms, longest GUI-thread work %2 ms")
            .arg(stall.whole, 0, 'f', 1)
            .arg(stall.work, 0, 'f', 1);
    };
    double worstWork = 0;
    double worstStall = 0;
    auto note = [&](const Heartbeat::Stall& stall) {
        worstWork = std::max(worstWork, stall.work);
        worstStall = std::max(worstStall, stall.whole);
        return stallText(stall);
    };
    QElapsedTimer phase;
    phase.start();
    heartbeat.phase();
    if (!bench::waitUntil([&] { return browser->showsListing() && int(browser->entries().size()) == photos; }, 60000)) {
        std::fprintf(stderr, "the listing did not come\n");
        return 1;
    }
    const double listedIn = phase.elapsed();
    const QString listStall = note(heartbeat.phase());
    QQuickItem* grid = find(window->contentItem(), "grid");
    phase.restart();
    if (!grid || !bench::waitUntil([&] { return visibleThumbnailsReady(grid); }, 60000)) {
        std::fprintf(stderr, "the thumbnails did not come\n");
        return 1;
    }
    const double shownIn = phase.elapsed();
    const QString showStall = note(heartbeat.phase());
    std::printf("listing: %.0f ms, %s\n", listedIn, qPrintable(listStall));
    std::printf("first show: every visible thumbnail after %.0f ms, %s\n", shownIn, qPrintable(showStall));

    auto scroll = [&](const char* name) {
        const double end = std::max(0.0, grid->property("contentHeight").toDouble() - grid->height());
        QElapsedTimer t;
        heartbeat.phase();
        // A steady scroll as a touchpad gives it: the position moves on with the time at every
        // tick of 8 ms; between ticks the GUI thread is free for everything else.
        for (int direction : { 1, -1 }) {
            const double duration = end / speed * 1000;
            QTimer tick;
            tick.setTimerType(Qt::PreciseTimer);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                const double f = std::min(1.0, double(t.elapsed()) / duration);
                grid->setProperty("contentY", direction > 0 ? f * end : (1 - f) * end);
            });
            t.start();
            tick.start(8);
            bench::waitUntil([&] { return double(t.elapsed()) >= duration; }, 600000);
            tick.stop();
            grid->setProperty("contentY", direction > 0 ? end : 0.0);
        }
        const QString scrollStall = note(heartbeat.phase());
        phase.restart();
        bench::waitUntil([&] { return visibleThumbnailsReady(grid); }, 30000);
        std::printf("%s scroll over %.0f points and back: %s; thumbnails at rest after %.0f ms\n", name, end,
            qPrintable(scrollStall), double(phase.elapsed()));
    };
    ThumbnailService::shared().cache().clear();
    scroll("cold");
    scroll("warm");
    std::printf("cache: %d thumbnails, %.1f MB of %.0f MB\n", ThumbnailService::shared().cache().count(),
        ThumbnailService::shared().cache().bytes() / 1048576.0,
        ThumbnailService::shared().cache().capBytes() / 1048576.0);

    page->setProperty("item", int(SidebarItem::videos));
    phase.restart();
    heartbeat.phase();
    bench::waitUntil([&] { return browser->showsListing() && int(browser->entries().size()) == videos; }, 30000);
    bench::waitUntil([&] { return visibleThumbnailsReady(grid); }, 30000);
    const double videosShownIn = double(phase.elapsed());
    std::printf(
        "videos page: every visible thumbnail after %.0f ms, %s\n", videosShownIn, qPrintable(note(heartbeat.phase())));
    std::printf("peak RSS above idle    %.1f MB (idle %.1f MB, with the window shown)\n", memory.peakAboveIdleMb(),
        double(memory.idleKb()) / 1024);
    std::printf("load average           %s before, %s after (%d processors)\n", qPrintable(loadBefore),
        qPrintable(bench::loadAverage()), QThread::idealThreadCount());
    std::printf("longest stall %.1f ms, longest GUI-thread work %.1f ms (bound 16 ms): %s\n", worstStall, worstWork,
        worstStall <= 16      ? "PASS"
            : worstWork <= 16 ? "FAIL (the work fits; the waits do not)"
                              : "FAIL");
    root.reset();
    return 0;
}
