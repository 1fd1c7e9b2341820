#include "core/VirtualClock.h"
#include "support/Coro.h"
#include "support/FileDialogs.h"
#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include "account/FeedbackDraft.h"
#include "account/FeedbackImageIntake.h"
#include "account/feedback/FeedbackPageModel.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// The page as the user sees it, offscreen: its states show without a warning from the engine.
// With KORVEL_SCREENSHOT_DIR set (scripts/screenshots), each state is also saved as a picture.
class FeedbackViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.show("import Korvel.Feedback\nFeedbackDashboardView {}\n",
            { { QStringLiteral("draft"), QVariant::fromValue(&draft) },
                { QStringLiteral("hidManager"), QVariant::fromValue(static_cast<HIDDeviceManager*>(nullptr)) } });
        ASSERT_TRUE(harness.root) << harness.qml.warnings.join(u'\n').toStdString();
        model = harness.root->property("model").value<FeedbackPageModel*>();
        ASSERT_TRUE(model);
    }

    FeedbackAttachment picture(QColor colour)
    {
        QImage image(FeedbackImageIntake::thumbnailSize, QImage::Format_RGB32);
        image.fill(colour);
        return { .id = QUuid::createUuid(), .thumbnail = image, .filename = QStringLiteral("a.png") };
    }

    bool shows(const char* objectName)
    {
        QQuickItem* item = findItem(harness.root.get(), QString::fromLatin1(objectName));
        return item && item->isVisible() && item->opacity() > 0;
    }

    void settle(const char* screenshot)
    {
        QTest::qWait(250); // the layers' fade
        shots.save(harness.window, QString::fromLatin1(screenshot));
        EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
    }

    // Where the image picker should open; made before the page reads it.
    UserPicturesFolder pictures;
    Screenshots shots { QStringLiteral("feedback") };
    FeedbackDraft draft;
    QuickHarness harness { QSize(945, 680) };
    FeedbackPageModel* model = nullptr;
};

TEST_F(FeedbackViewTest, EachStateOfThePageShows)
{
    EXPECT_TRUE(shows("placeholder"));
    EXPECT_TRUE(shows("addImageTile"));
    EXPECT_FALSE(findItem(harness.root.get(), QStringLiteral("submitButton"))->isEnabled());
    settle("empty");

    draft.setContent(QStringLiteral("The clock drifts by a minute a day."));
    draft.setType(FeedbackDraft::Type::issue);
    draft.appendAttachment(picture(QColor(200, 120, 40)));
    draft.appendAttachment(picture(QColor(40, 120, 200)));
    model->hoverEntered(model->attachments().at(0).toMap().value(QStringLiteral("id")).toString());
    QTest::qWait(50);
    EXPECT_FALSE(shows("placeholder"));
    EXPECT_FALSE(shows("addImageTile"));
    EXPECT_TRUE(shows("hoverOverlay"));
    EXPECT_TRUE(findItem(harness.root.get(), QStringLiteral("submitButton"))->isEnabled());
    settle("two-images-hover");

    draft.setShowConfirmation(true);
    QTest::qWait(250);
    EXPECT_TRUE(shows("noticeLayer"));
    settle("notice");
    draft.setShowConfirmation(false);

    // A server's text is shown as it came, markup included.
    draft.setSubmitError(QStringLiteral("<b>Too many</b> submissions."));
    QTest::qWait(250);
    EXPECT_TRUE(shows("alertLayer"));
    settle("alert");
    EXPECT_TRUE(harness.clickItem(QStringLiteral("okButton")));
    EXPECT_FALSE(draft.hasSubmitError());
}

// "Upload image" opens a picker in the Pictures folder in which both images are chosen at once, on
// a desktop without a dialog of its own too (Qt Quick's own dialog picks one file only there); the
// dialog's Open attaches them.
TEST_F(FeedbackViewTest, ThePickerOpensInPicturesAndTakesTwoImagesAtOnce)
{
    QStringList chosen;
    for (const char* name : { "desk.png", "clock.jpg" }) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        chosen << pictures.path() + u'/' + QLatin1StringView(name);
        ASSERT_TRUE(image.save(chosen.last()));
    }

    ASSERT_TRUE(harness.clickItem(QStringLiteral("addImageTile")));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownFileDialog()) != nullptr; }));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(QDir(dialog->directory()), QDir(pictures.path()));

    typeFileNames(*dialog, chosen);
    ASSERT_TRUE(waitUntil([&] { return choiceIs(*dialog, chosen); }));
    ASSERT_TRUE(pressOpen(*dialog));
    ASSERT_TRUE(waitUntil([&] { return model->attachments().size() == 2 && !model->isTakingIn(); }));
    QStringList names;
    for (const FeedbackAttachment& attachment : draft.attachments())
        names << attachment.filename;
    names.sort();
    EXPECT_EQ(names, QStringList({ QStringLiteral("clock.jpg"), QStringLiteral("desk.png") }));
    EXPECT_FALSE(shows("addImageTile"));
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
}

// Each opening of the picker is fresh: no name of an earlier choice is filled in (Open would take
// those files again), after a choice and after a cancel alike, and nothing of an answered dialog
// stays shown.
TEST_F(FeedbackViewTest, EachOpeningOfThePickerHasNoNameFilledIn)
{
    QStringList files;
    for (const char* name : { "one.png", "two.jpg", "three.png" }) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        files << pictures.path() + u'/' + QLatin1StringView(name);
        ASSERT_TRUE(image.save(files.last()));
    }
    const auto openPicker = [&]() -> QFileDialog* {
        EXPECT_TRUE(harness.clickItem(QStringLiteral("addImageTile")));
        QFileDialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (dialog = shownFileDialog()) != nullptr; }));
        return dialog;
    };
    const auto nameField = [](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        return edit ? edit->text() : QStringLiteral("<no name field>");
    };

    QFileDialog* dialog = openPicker();
    ASSERT_TRUE(dialog);
    typeFileNames(*dialog, { files[0], files[1] });
    ASSERT_TRUE(waitUntil([&] { return choiceIs(*dialog, { files[0], files[1] }); }));
    ASSERT_TRUE(pressOpen(*dialog));
    ASSERT_TRUE(waitUntil([&] { return model->attachments().size() == 2 && !model->isTakingIn(); }));
    ASSERT_TRUE(waitUntil([&] { return shownFileDialog() == nullptr; }));
    model->removeAttachment(draft.attachments().first().id.toString(QUuid::WithoutBraces));
    model->removeAttachment(draft.attachments().first().id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(waitUntil([&] { return shows("addImageTile"); }));

    // Opened again after a choice, then again after a cancel.
    for (const bool cancel : { true, false }) {
        SCOPED_TRACE(cancel ? "after a choice" : "after a cancel");
        dialog = openPicker();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(nameField(*dialog).toStdString(), "");
        if (cancel) {
            dialog->reject();
            ASSERT_TRUE(waitUntil([&] { return shownFileDialog() == nullptr; }));
        }
    }
    typeFileNames(*dialog, { files[2] });
    ASSERT_TRUE(waitUntil([&] { return choiceIs(*dialog, { files[2] }); }));
    ASSERT_TRUE(pressOpen(*dialog));
    ASSERT_TRUE(waitUntil([&] { return model->attachments().size() == 1 && !model->isTakingIn(); }));
    EXPECT_EQ(draft.attachments().first().filename, QStringLiteral("three.png"));
    ASSERT_TRUE(waitUntil([&] { return shownFileDialog() == nullptr; }));
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
}

// The page with the keyboard alone: Tab goes through the type chips, the text, each image's removal,
// the image tile and Submit in that order, and round again; Space chooses a chip (the focus stays
// on it) and removes an image; the text takes the typing.
TEST_F(FeedbackViewTest, TabReachesEveryControlInOrder)
{
    draft.appendAttachment(picture(QColor(200, 120, 40)));
    const auto focused = [&] {
        QQuickItem* item = harness.window.activeFocusItem();
        return item ? item->objectName() : QString();
    };
    const auto walk = [&](int n) {
        QStringList names;
        for (int i = 0; i < n; ++i) {
            QTest::keyClick(&harness.window, Qt::Key_Tab);
            names << focused();
        }
        return names;
    };
    const qsizetype chips = model->typeChips().size();
    ASSERT_GE(chips, 2);
    QStringList order;
    for (qsizetype i = 0; i < chips; ++i)
        order << QStringLiteral("typeChipArea");
    order << QStringLiteral("editor") << QStringLiteral("removeArea") << QStringLiteral("addImageKeyArea");
    // Submit is off while there is no text: Tab passes it by.
    EXPECT_EQ(walk(int(order.size() + 1)), order + QStringList { QStringLiteral("typeChipArea") });

    // Space on the second chip chooses its type and leaves the focus there.
    QTest::keyClick(&harness.window, Qt::Key_Tab);
    const auto secondType = model->typeChips().at(1).toMap().value(QStringLiteral("type"));
    QTest::keyClick(&harness.window, Qt::Key_Space);
    EXPECT_EQ(int(draft.type()), secondType.toInt());
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == u"typeChipArea"; })) << focused().toStdString();
    EXPECT_TRUE(harness.window.activeFocusItem()->property("visualFocus").toBool());

    for (qsizetype i = 1; i < chips; ++i)
        QTest::keyClick(&harness.window, Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("editor"));
    for (const char c : std::string_view("Drifts"))
        QTest::keyClick(&harness.window, c);
    EXPECT_EQ(draft.content(), QStringLiteral("Drifts"));
    EXPECT_EQ(walk(3), (QStringList { "removeArea", "addImageKeyArea", "submitButton" }));

    // Space on the image's removal takes the image away.
    QTest::keyClick(&harness.window, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(&harness.window, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), QStringLiteral("removeArea"));
    QTest::keyClick(&harness.window, Qt::Key_Space);
    EXPECT_EQ(draft.attachmentCount(), 0);
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
}

} // namespace
} // namespace korvel::test
