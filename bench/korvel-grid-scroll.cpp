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
//   cmake --build build/rel --target korvel-grid-scroll
//   xvfb-run -a -s "-screen 0 1400x900x24" build/rel/bench/korvel-grid-scroll [--photos N] [--videos N]
#include "dashboard/SidebarItem.h"
#include "device/gate/WriteGate.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHidTransport.h"
#include "device/sim/SimulatedUsbScanBackend.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/hid/HIDDeviceManager.h"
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
#include "media/video/AviWriter.h"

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
#include <QTimer>

#include <cstdio>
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

// The longest gap between two heartbeats while a phase runs.
struct Heartbeat {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    Heartbeat()
    {
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { beat(); });
        clock.start();
        timer.start();
    }
    void beat()
    {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    }
    // Starts a phase; returns the longest stall of the phase before.
    double phase()
    {
        beat();
        const double ms = worst / 1e6;
        worst = 0;
        return ms;
    }
};

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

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

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({ QStringLiteral("photos"), QStringLiteral("photos on the device"), QStringLiteral("N"),
        QStringLiteral("1000") });
    options.addOption({ QStringLiteral("videos"), QStringLiteral("videos on the device"), QStringLiteral("N"),
        QStringLiteral("100") });
    options.addOption({ QStringLiteral("speed"), QStringLiteral("scroll speed, points per second"),
        QStringLiteral("N"), QStringLiteral("3000") });
    options.process(app);
    const int photos = options.value(QStringLiteral("photos")).toInt();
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
        for (int i = 0; i < photos; ++i) {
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
        std::printf("filled the volume: %d photos, %d videos in %.1f s\n", photos, videos, t.elapsed() / 1000.0);
    }

    SimulatedHidTransport transport(&device);
    HIDDeviceManager hid(&transport);
    USBDeviceManager usb(std::make_shared<SimulatedUsbScanBackend>(&device), std::make_shared<SimulatedVolumeEraser>(&device));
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
    MediaBrowserView { id: page; anchors.fill: parent; item: 1; usbManager: usb; storageAccess: storage; syncManager: null }
}
)",
        QUrl());
    Heartbeat heartbeat;
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        { { QStringLiteral("usb"), QVariant::fromValue<QObject*>(&usb) },
            { QStringLiteral("storage"), QVariant::fromValue<QObject*>(&storage) } }));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    auto* page = root->property("page").value<QQuickItem*>();
    auto* browser = qobject_cast<MediaBrowserModel*>(page->property("browser").value<QObject*>());
    page->setProperty("item", int(SidebarItem::photos));

    // The window's first frame (the scene graph starting, shaders compiled) is no part of the page.
    bool drawn = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = true; });
    waitFor([&] { return drawn; }, 60000);
    std::printf("first frame of the window after %.0f ms\n", heartbeat.clock.elapsed() * 1.0);
    QElapsedTimer phase;
    phase.start();
    heartbeat.phase();
    if (!waitFor([&] { return browser->showsListing() && int(browser->entries().size()) == photos; }, 60000)) {
        std::fprintf(stderr, "the listing did not come\n");
        return 1;
    }
    const double listedIn = phase.elapsed();
    const double listStall = heartbeat.phase();
    QQuickItem* grid = find(window->contentItem(), "grid");
    phase.restart();
    if (!grid || !waitFor([&] { return visibleThumbnailsReady(grid); }, 60000)) {
        std::fprintf(stderr, "the thumbnails did not come\n");
        return 1;
    }
    const double shownIn = phase.elapsed();
    const double showStall = heartbeat.phase();
    std::printf("listing: %.0f ms, longest stall %.1f ms\n", listedIn, listStall);
    std::printf("first show: every visible thumbnail after %.0f ms, longest stall %.1f ms\n", shownIn, showStall);

    auto scroll = [&](const char* name) {
        const double end = std::max(0.0, grid->property("contentHeight").toDouble() - grid->height());
        QElapsedTimer t;
        heartbeat.phase();
        for (int direction : { 1, -1 }) {
            t.start();
            const double duration = end / speed * 1000;
            while (t.elapsed() < duration) {
                const double f = t.elapsed() / duration;
                grid->setProperty("contentY", direction > 0 ? f * end : (1 - f) * end);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            }
            grid->setProperty("contentY", direction > 0 ? end : 0.0);
        }
        const double scrollStall = heartbeat.phase();
        phase.restart();
        waitFor([&] { return visibleThumbnailsReady(grid); }, 30000);
        std::printf("%s scroll over %.0f points and back: longest stall %.1f ms; thumbnails at rest after %.0f ms\n",
            name, end, scrollStall, double(phase.elapsed()));
    };
    ThumbnailService::shared().cache().clear();
    scroll("cold");
    scroll("warm");
    std::printf("cache: %d thumbnails, %.1f MB of %.0f MB\n", ThumbnailService::shared().cache().count(),
        ThumbnailService::shared().cache().bytes() / 1048576.0, ThumbnailService::shared().cache().capBytes() / 1048576.0);

    page->setProperty("item", int(SidebarItem::videos));
    phase.restart();
    heartbeat.phase();
    waitFor([&] { return browser->showsListing() && int(browser->entries().size()) == videos; }, 30000);
    waitFor([&] { return visibleThumbnailsReady(grid); }, 30000);
    std::printf("videos page: every visible thumbnail after %.0f ms, longest stall %.1f ms\n", double(phase.elapsed()),
        heartbeat.phase());
    root.reset();
    return 0;
}
