#pragma once

#include "SignedInRoadFixture.h"

#include "app/window/AppAlerts.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "device/storage/CoordinatorFakes.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "media/library/MediaBrowserModel.h"
#include "platform/linux/SyncfsVolumeFlusher.h"
#include "support/FileDialogs.h"

#include <QImage>
#include <QImageReader>
#include <QUrl>

namespace korvel::test {

// Korvel with a storage coordinator of the test's own (a gate and inhibitors it can watch, and a
// sleep it can send), signed in, on the media pages.
class MediaRoadFixture : public SignedInRoadFixture {
protected:
    // The import history is one store for the whole process, kept in the data folder of the first
    // application that uses it; the media roads of one process therefore share one data folder,
    // which outlives them all.
    MediaRoadFixture() { qputenv("XDG_DATA_HOME", QFile::encodeName(sharedData())); }

    void TearDown() override
    {
        // The coordinator outlives the application: the storage goes back to the device, and the
        // coordinator is idle, before the device links it speaks through go with the application.
        if (app) {
            coordinator.setOnMediaPage(false);
            coordinator.setWindowVisible(false);
            EXPECT_TRUE(runUntil([&] { return !coordinator.isWorkerRunning(); }, 20000));
        }
        RoadFixture::TearDown();
        QThreadPool::globalInstance()->waitForDone();
    }

    // `capacity`: the simulated volume's size in bytes, when not the default.
    void start(const QString& firmware, std::optional<qint64> capacity = std::nullopt)
    {
        AppOptions options;
        options.simulatedFirmware = firmware;
        if (capacity)
            options.simulatedCapacity = *capacity;
        startSignedIn(options, [&](SimulatedDevice&) { app->useStorageCoordinator(coordinator); });
    }

    // The shown media page's model.
    MediaBrowserModel* browser() const
    {
        return page() ? qobject_cast<MediaBrowserModel*>(page()->property("browser").value<QObject*>()) : nullptr;
    }
    bool pageShows(MediaScreen screen)
    {
        return runUntil([&] { return browser() && browser()->screen() == screen; }, 30000);
    }

    // Opens a media page ("photos", "videos", "background") on the dual-mode device, up to its
    // listing with the storage granted to the computer.
    void openMediaPage(const char* name)
    {
        ASSERT_TRUE(openPage(name));
        ASSERT_TRUE(runUntil([&] { return device().storageGrantedToHost(); }));
        ASSERT_TRUE(pageShows(MediaScreen::listing));
    }

    // A photo of the user's, 800 × 600, in the Pictures folder.
    QUrl userPhoto(const QString& name)
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x80, 0xc0));
        for (int y = 200; y < 400; ++y)
            for (int x = 300; x < 500; ++x)
                image.setPixel(x, y, qRgb(0xf0, 0xa0, 0x20));
        const QString path = home.path() + QStringLiteral("/Pictures/") + name;
        EXPECT_TRUE(image.save(path, "JPEG"));
        return QUrl::fromLocalFile(path);
    }

    // "From Files", then these files chosen in the importer as a person would: their names typed
    // into the dialog (offscreen, Qt's widget dialog), then its Open.
    void pickFiles(const QList<QUrl>& files)
    {
        ASSERT_TRUE(runUntil([&] { return browser() && browser()->importButtonsEnabled(); }));
        ASSERT_TRUE(click("fromFilesButton"));
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(runUntil([&] { return (dialog = shownFileDialog()) != nullptr; }, 20000));
        QStringList paths;
        for (const QUrl& file : files)
            paths << file.toLocalFile();
        typeFileNames(*dialog, paths);
        ASSERT_TRUE(runUntil([&] { return choiceIs(*dialog, paths); }, 20000));
        ASSERT_TRUE(pressOpen(*dialog));
        ASSERT_TRUE(runUntil([&] { return !browser()->isImporting(); }));
    }

    // A file picked in the importer, and the crop editor open on it.
    void pickFromFiles(const QUrl& file)
    {
        pickFiles({ file });
        ASSERT_TRUE(runUntil([&] { return browser()->hasCropEdit(); }));
        ASSERT_TRUE(runUntil([&] { return shows("cropEditorHost"); }));
    }

    // Presses the visible button (or any item) that shows this text.
    bool clickText(const QString& text)
    {
        QQuickItem* found = nullptr;
        const std::function<void(QQuickItem*)> search = [&](QQuickItem* at) {
            if (found || !at || !at->isVisible())
                return;
            if (at->property("text").toString() == text && at->width() > 0) {
                found = at;
                return;
            }
            for (QQuickItem* child : at->childItems())
                search(child);
        };
        search(window()->contentItem());
        if (!found)
            return false;
        const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        step();
        return true;
    }

    QStringList filesOnVolume(const QString& folder) const
    {
        return QDir(volumePath() + u'/' + folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QSize pictureSize(const QString& path) { return QImageReader(path).size(); }

    int count(std::uint8_t command) const { return int(device().receivedFrames(command).size()); }

    static QString sharedData()
    {
        static const QTemporaryDir data;
        return data.path();
    }

    FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    FakePowerMonitor power;
    SyncfsVolumeFlusher flusher;
    StorageAccessCoordinator coordinator { StorageAccessCoordinator::Services { gate, inhibitor, power, flusher } };
};

} // namespace korvel::test
