#pragma once

#include "MediaPageFixture.h"
#include "MediaPageStores.h"

#include "core/Log.h"
#include "media/library/StorageLimitCheck.h"
#include "support/Coro.h"

#include <QDir>
#include <QFile>

namespace korvel::test {

// The media page's intake and crop commit over the simulated device with the real write gate, and
// its own import history, crop states, private work folder and a folder of the user's files.
class IntakeFixture : public MediaPageFixture, public MediaPageStores {
public:
    using DashboardFixture::gate;

    void prepare(SidebarItem item, const QString& firmware = QStringLiteral("3.0.0"))
    {
        readyPage(item, firmware);
        attachTo(*page,
            [this](SidebarItem item, std::optional<QString> mount, int adding, QPointer<AppErrorPresenter> presenter) {
                storageChecks.append(adding);
                return StorageLimitCheck::check(item, std::move(mount), adding, std::move(presenter));
            });
    }

    // Starts over with a fresh volume (rows of a table of cases).
    void restart(SidebarItem item, const QString& firmware = QStringLiteral("3.0.0"))
    {
        TearDown();
        dir.remove();
        ASSERT_TRUE(dir.isValid());
        QDir(volumePath).removeRecursively();
        prepare(item, firmware);
    }

    QString folderPath(const char* folder) const { return volumePath + QLatin1Char('/') + QLatin1StringView(folder); }

    // A file of the user's, outside every folder the application keeps.
    QString userFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = user.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QStringList entriesOf(const char* folder) const
    {
        return QDir(folderPath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QList<ImportRecord> records()
    {
        auto read = start(history.records());
        EXPECT_TRUE(waitUntil([&] { return read.done(); }));
        return read.done() ? read.value() : QList<ImportRecord> {};
    }

    // What the run's "DroppedMedia" holds, as paths relative to it.
    QStringList droppedFiles()
    {
        const auto run = work.runFolder();
        if (!run)
            return {};
        const QString root = *run + QStringLiteral("/DroppedMedia");
        QStringList found;
        const QDir base(root);
        for (const QString& folder : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString& file : QDir(root + QLatin1Char('/') + folder).entryList(QDir::Files | QDir::Hidden))
                found.append(folder + QLatin1Char('/') + file);
        }
        return found;
    }

    void waitIdle()
    {
        ASSERT_TRUE(
            waitUntil([&] { return !page->hasPendingWork() && !page->isConverting() && !page->isBatchRunning(); }));
    }

    // Whatever happened, the page is idle again and the import mark is off.
    void expectIdle()
    {
        EXPECT_FALSE(page->isConverting());
        EXPECT_FALSE(page->isBusy());
        EXPECT_FALSE(page->hasBatchProgress());
        EXPECT_FALSE(gate.importing());
        EXPECT_EQ(gate.inFlight(), 0);
    }

    QList<int> storageChecks;
};

} // namespace korvel::test
