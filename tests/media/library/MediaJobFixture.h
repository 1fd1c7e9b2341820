#pragma once

#include "IntakeFixture.h"

#include "media/image/PictureFixtures.h"
#include "media/library/PhotoLibraryPicker.h"
#include "media/video/TestClips.h"

namespace korvel::test {

// An item of the photo library picker as the test makes it.
class FakeLibraryItem final : public PhotoLibraryItem {
public:
    QStringList supportedContentTypes() const override { return types; }
    std::optional<QByteArray> loadData() const override { return data; }
    std::optional<QString> movieFile() const override { return movie; }

    static std::shared_ptr<FakeLibraryItem> picture(QByteArray bytes, QStringList types)
    {
        auto item = std::make_shared<FakeLibraryItem>();
        item->data = std::move(bytes);
        item->types = std::move(types);
        return item;
    }
    static std::shared_ptr<FakeLibraryItem> video(QString path, QStringList types = { QStringLiteral("video/mp4") })
    {
        auto item = std::make_shared<FakeLibraryItem>();
        item->movie = std::move(path);
        item->types = std::move(types);
        return item;
    }

    QStringList types;
    std::optional<QByteArray> data;
    std::optional<QString> movie;
};

// The intake's page with what its later jobs (the picker, the re-edit) need on top: a fresh
// volume per row of a table, pictures and clips of the user's, the job under way.
class MediaJobFixture : public IntakeFixture {
public:
    QString deviceFile(const char* folder, const char* name) const
    {
        return folderPath(folder) + QLatin1Char('/') + QLatin1StringView(name);
    }

    QString userPicture(const QString& name) { return userFile(name, encodedAs(quadrants(400, 300), "PNG")); }

    // A one-second clip of 320×240.
    static QString clipAt(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(makeClip(path, { "testsrc=size=320x240:rate=10:duration=1" }, { "-c:v", "mpeg4" }));
        return path;
    }

    void waitForJob()
    {
        ASSERT_TRUE(waitUntil([&] {
            return (page->hasCropEdit() || page->hasImportError()) && !page->hasPendingWork() && !page->isConverting();
        }));
    }

    void commit(const QRectF& rect)
    {
        page->commitCropEdit(rect, 0, 1);
        waitIdle();
    }

    const MediaCropEdit& job() const { return *page->state().cropEdit; }

    void record(const ImportHistoryStore::Import& import)
    {
        auto done = start(history.recordImport(import));
        ASSERT_TRUE(waitUntil([&] { return done.done(); }));
    }

    // The picker's copies in the run's folder.
    QStringList pickerCopies()
    {
        auto folder = work.folder(QStringLiteral("PhotoPicker"));
        return folder ? QDir(*folder).entryList(QDir::Files) : QStringList {};
    }

    void expectBalanced()
    {
        EXPECT_FALSE(page->isConverting());
        EXPECT_EQ(page->isBusy(), page->hasCropEdit());
        EXPECT_FALSE(gate.importing());
        EXPECT_EQ(page->convertingMessage(), QStringLiteral("Converting to 360×360 AVI…"));
    }
};

} // namespace korvel::test
