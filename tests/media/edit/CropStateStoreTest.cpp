/*
 * Saves confirmed crops and trims and checks them from two sides: through the store's getters and
 * through the raw bytes under one settings key. That key holds one JSON object with a member per
 * path, so a save has to carry the other entries along. Some tests plant damaged or odd bytes
 * directly to see what loading drops and what a later save keeps; others compare bytes to show
 * that a refused save changed nothing.
 */
#include "media/edit/CropStateStore.h"
#include "core/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace korvel;

namespace {

// Each test reads and writes a settings file of its own, never the user's settings.
class CropStateStoreTest : public ::testing::Test {
protected:
    // The order of these members matters: file is built from dir, and the store's factory reads
    // file whenever it is called.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("settings.ini"));
    CropStateStore store { [this] { return std::make_unique<QSettings>(file, QSettings::IniFormat); } };

    QByteArray storedBytes() const
    {
        // A missing key gives empty bytes, and storedJson turns empty or broken bytes into an
        // empty object, so neither helper has an error to report.
        return QSettings(file, QSettings::IniFormat).value(QStringLiteral("cropStatesByPath")).toByteArray();
    }
    QJsonObject storedJson() const { return QJsonDocument::fromJson(storedBytes()).object(); }
    void storeBytes(const QByteArray& bytes)
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("cropStatesByPath"), bytes);
    }
};

TEST_F(CropStateStoreTest, SavesWhatTheEditorConfirmed)
{
    struct Case {
        const char* name;
        QRectF rect;
        double trimStart, trimEnd;
        QStringList members;
        std::optional<std::pair<double, double>> trim;
    };
    // A trim of 0 to 1 is not stored at all. As soon as one end differs, both are written: a start
    // of 0.25 also stores the end 1. The member names are in alphabetical order because
    // QJsonObject lists its keys sorted.
    const Case cases[] = {
        { "picture", { 500, 0, 3000, 3000 }, 0, 1, { "height", "width", "x", "y" }, std::nullopt },
        { "trimmed start", { 1, 2, 3, 3 }, 0.25, 1, { "height", "trimEnd", "trimStart", "width", "x", "y" },
            std::pair { 0.25, 1.0 } },
        { "trimmed end", { 1, 2, 3, 3 }, 0, 0.5, { "height", "trimEnd", "trimStart", "width", "x", "y" },
            std::pair { 0.0, 0.5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/home/u/Videos/%1.mp4").arg(QLatin1StringView(c.name));
        store.save(c.rect, c.trimStart, c.trimEnd, path);
        EXPECT_EQ(storedJson().value(path).toObject().keys(), c.members);
        EXPECT_EQ(store.savedCropRect(path), std::optional(c.rect));
        EXPECT_EQ(store.savedTrim(path), c.trim);
    }
    // Stored as bytes holding one compact JSON object.
    const QVariant raw = QSettings(file, QSettings::IniFormat).value(QStringLiteral("cropStatesByPath"));
    EXPECT_EQ(raw.typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(storedBytes().startsWith("{\""));
    EXPECT_EQ(store.loadAll().size(), 3);
}

TEST_F(CropStateStoreTest, ASecondConfirmReplacesTheWholeEntry)
{
    const QString path = QStringLiteral("/v/a.mov");
    store.save({ 1, 2, 3, 3 }, 0.25, 0.75, path);
    store.save({ 4, 5, 6, 6 }, 0, 1, path);
    EXPECT_EQ(store.savedCropRect(path), std::optional(QRectF(4, 5, 6, 6)));
    // The 0 to 1 of the second save has to wipe out the earlier 0.25 to 0.75; merging into the old
    // entry would leave it behind.
    EXPECT_EQ(store.savedTrim(path), std::nullopt);
    EXPECT_FALSE(storedJson().value(path).toObject().contains(QStringLiteral("trimStart")));
}

TEST_F(CropStateStoreTest, EmptyPathNeitherReadsNorWrites)
{
    store.save({ 1, 2, 3, 3 }, 0.1, 0.2, QString());
    EXPECT_TRUE(storedBytes().isEmpty());
    // Here an entry with an empty path really exists, so the empty results below show that the
    // getters refuse the path and not just that nothing was found.
    storeBytes(R"({"":{"x":1,"y":2,"width":3,"height":3,"trimStart":0.1,"trimEnd":0.2}})");
    EXPECT_EQ(store.savedCropRect(QString()), std::nullopt);
    EXPECT_EQ(store.savedTrim(QString()), std::nullopt);
}

TEST_F(CropStateStoreTest, PathsAreComparedCaseSensitively)
{
    store.save({ 1, 2, 3, 3 }, 0, 1, QStringLiteral("/v/Clip.mp4"));
    EXPECT_EQ(store.savedCropRect(QStringLiteral("/v/clip.mp4")), std::nullopt);
    EXPECT_TRUE(store.savedCropRect(QStringLiteral("/v/Clip.mp4")));
}

TEST_F(CropStateStoreTest, ReadsStoredValuesEntryByEntry)
{
    log::Silence quiet;
    struct Case {
        const char* name;
        QByteArray stored;
        QStringList readable;
        std::optional<std::pair<double, double>> trimOfGood;
    };
    // An entry is dropped as a whole if a rectangle member is absent or not a number, or if a trim
    // is a text, even when its rectangle is fine. A trim that is null or lacks its partner is
    // ignored and the entry stays.
    const Case cases[] = {
        { "nothing stored", {}, {}, std::nullopt },
        { "not JSON", "{\"/a\":", {}, std::nullopt },
        { "not an object", "[1,2]", {}, std::nullopt },
        { "trims present", R"({"/good":{"x":1,"y":2,"width":3,"height":3,"trimStart":0.1,"trimEnd":0.2}})", { "/good" },
            std::pair { 0.1, 0.2 } },
        { "start without end", R"({"/good":{"x":1,"y":2,"width":3,"height":3,"trimStart":0.1}})", { "/good" },
            std::nullopt },
        { "null trims and unknown members",
            R"({"/good":{"x":1,"y":2,"width":3,"height":3,"trimStart":null,"trimEnd":null,"zoom":4}})", { "/good" },
            std::nullopt },
        { "one entry lacks a rectangle member",
            R"({"/bad":{"x":1,"y":2,"width":3},"/good":{"x":1,"y":2,"width":3,"height":3}})", { "/good" },
            std::nullopt },
        { "one entry has a text for a number",
            R"({"/bad":{"x":"1","y":2,"width":3,"height":3},"/good":{"x":1,"y":2,"width":3,"height":3}})", { "/good" },
            std::nullopt },
        { "one entry has a text trim",
            R"({"/bad":{"x":1,"y":2,"width":3,"height":3,"trimEnd":"x"},"/good":{"x":1,"y":2,"width":3,"height":3}})",
            { "/good" }, std::nullopt },
        { "one entry is not an object", R"({"/bad":7,"/good":{"x":1,"y":2,"width":3,"height":3}})", { "/good" },
            std::nullopt },
        { "escaped slashes", R"({"\/good":{"x":1,"y":2,"width":3,"height":3}})", { "/good" }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the key keeps the previous case from leaking in, because a case with null bytes
        // stores nothing.
        QSettings(file, QSettings::IniFormat).remove(QStringLiteral("cropStatesByPath"));
        if (!c.stored.isNull())
            storeBytes(c.stored);
        EXPECT_EQ(store.loadAll().keys(), c.readable);
        if (!c.readable.isEmpty()) {
            EXPECT_EQ(store.savedCropRect(QStringLiteral("/good")), std::optional(QRectF(1, 2, 3, 3)));
            EXPECT_EQ(store.savedTrim(QStringLiteral("/good")), c.trimOfGood);
        }
    }
}

TEST_F(CropStateStoreTest, ADamagedEntryDoesNotCostTheOthersAtTheNextSave)
{
    log::Capture capture;
    log::Silence quiet;
    storeBytes(R"({"/bad":{"x":1},"/good":{"x":1,"y":2,"width":3,"height":3,"trimStart":0.5,"trimEnd":1}})");
    store.save({ 9, 9, 9, 9 }, 0, 1, QStringLiteral("/new"));
    EXPECT_EQ(store.loadAll().keys(), (QStringList { "/good", "/new" }));
    // The save rewrites the shared object, so the trim of /good has to survive a full read and
    // write.
    EXPECT_EQ(store.savedTrim(QStringLiteral("/good")), std::optional(std::pair { 0.5, 1.0 }));
    EXPECT_TRUE(capture.contains(QStringLiteral("[CropState] skipped an unreadable crop state for /bad")));
}

TEST_F(CropStateStoreTest, NonFiniteResultIsNotStoredAndTheOldValueStays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    store.save({ 1, 2, 3, 3 }, 0, 1, QStringLiteral("/a"));
    const QByteArray before = storedBytes();
    // JSON has no NaN or infinity. The three calls cover a path not stored yet, then a bad width
    // and a bad trim end for a stored path; equal bytes prove that neither a new entry nor a
    // partial change got through.
    store.save({ nan, 2, 3, 3 }, 0, 1, QStringLiteral("/b"));
    store.save({ 1, 2, inf, 3 }, 0, 1, QStringLiteral("/a"));
    store.save({ 1, 2, 3, 3 }, 0.5, inf, QStringLiteral("/a"));
    EXPECT_EQ(storedBytes(), before);
}

} // namespace
