#pragma once

#include "dashboard/DashboardFixture.h"
#include "media/library/MediaBrowserModel.h"
#include "net/URLOpener.h"
#include "ui/AppErrorPresenter.h"

#include <QFile>

namespace korvel::test {

class RecordingURLOpener final : public URLOpener {
public:
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};

// The media page over the simulated device in the dashboard, as `korvel --simulated-device` runs
// it, with its own error presenter and URL opener.
class MediaPageFixture : public DashboardFixture {
public:
    using DashboardFixture::volumePath;

    // The page's model, made the way the dashboard's view makes it.
    void makePage(SidebarItem item)
    {
        page = std::make_unique<MediaBrowserModel>();
        services = std::make_unique<MediaPageServices>(
            MediaPageServices::Objects { .urlOpener = &opener, .presenter = &presenter });
        page->setServices(services.get());
        page->setItem(item);
        page->setUsbManager(usb.get());
        page->setStorageAccess(storage.get());
        busyReports = std::make_unique<QSignalSpy>(page.get(), &MediaBrowserModel::isBusyChanged);
    }

    // A dual-mode device whose storage the coordinator acquired for the page, with the listing read.
    void readyPage(SidebarItem item, const QString& firmware = QStringLiteral("3.0.0"))
    {
        plugInDevice(firmware);
        showDashboard();
        model->clickRow(item);
        makePage(item);
        for (int i = 0; i < 40 && !page->showsListing(); ++i)
            advance(250ms);
        ASSERT_TRUE(page->showsListing()) << page->screenTitle().toStdString();
        waitForListing();
        // The volume's marker file is written once the computer holds the volume, through the
        // gate: a test that counts the gate's writes starts after it.
        ASSERT_TRUE(waitUntil([&] {
            return gate.inFlight() == 0 && QFile::exists(volumePath + QStringLiteral("/.metadata_never_index"));
        }));
    }

    void waitForListing()
    {
        ASSERT_TRUE(waitUntil([&] { return !page->listing().isReading(); }));
    }

    // Files of the given names in a folder of the volume, the first listed oldest.
    void putFiles(const QString& folder, const QStringList& names)
    {
        QDir().mkpath(volumePath + QLatin1Char('/') + folder);
        QDateTime time(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
        for (const QString& name : names) {
            QFile f(volumePath + QLatin1Char('/') + folder + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
            // Written out first, or closing the file would stamp it again.
            ASSERT_TRUE(f.flush());
            ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
            time = time.addSecs(60);
        }
    }

    static QStringList numbered(int count, const QString& pattern = QStringLiteral("IMG_%1.jpg"))
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(pattern.arg(i, 4, 10, QLatin1Char('0')));
        return names;
    }

    void TearDown() override
    {
        busyReports.reset();
        page.reset();
        services.reset();
        DashboardFixture::TearDown();
    }

    AppErrorPresenter presenter;
    RecordingURLOpener opener;
    std::unique_ptr<MediaPageServices> services;
    std::unique_ptr<MediaBrowserModel> page;
    std::unique_ptr<QSignalSpy> busyReports;
};

} // namespace korvel::test
