/*
 * Loads the QML views of the firmware page one at a time in a test window and checks them from
 * outside: by the QML warnings gathered, by items looked up by object name, and by clicks and keys
 * sent to the window. The views are short QML snippets that viewSource() turns into whole
 * documents, and the loops build a new harness for each snippet, so warnings and focus don't carry
 * over from one view to the next. One test instead drives the page's own model through an update
 * check and follows which dialog appears. The screenshot test saves pictures and asserts only that
 * the views load.
 */
#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include "support/Coro.h"

#include "core/Log.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/page/FirmwareDashboardModel.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Each view of the Device page in a window of its own, with the arguments the page gives it.
QByteArray viewSource(const QByteArray& body)
{
    return "import QtQuick\nimport QtQuick.Controls\nimport Korvel.Firmware\nimport Korvel.Ui\n" + body;
}

} // namespace

TEST(FirmwareViewsTest, EveryDialogAndTheCardLoadWithoutWarnings)
{
    log::Silence silence;
    const QByteArray views[] = {
        "FirmwareUpdateProgressCard { fraction: 0.42; percentText: \"42%\"; title: \"Verifying firmware...\" }",
        "FirmwareUpdateSuccessDialog {}",
        "FirmwareValidationFailedDialog { message: \"Checksum mismatch: the file may be corrupted.\" }",
        "FirmwareUpdateFailedDialog {}",
        "FirmwareUpToDateDialog {}",
        "FirmwareUpdateAvailableDialog { latestVersion: \"3.1.0\" }",
        "FirmwareErrorDialog { message: \"The device was disconnected.\"; hint: \"Please reconnect the device.\" }",
        "FirmwareCheckFailedDialog { message: \"The request timed out.\" }",
        "RecoveryConfirmDialog {}",
        "Item { FirmwareDialogIcon {} }",
        "FirmwareDashboardView { services: null; dashboard: null }",
    };
    for (const QByteArray& view : views) {
        test::QuickHarness harness;
        // A null root means the snippet didn't load at all. The assertion then ends the whole
        // test, while a view that loads with warnings only records a failure and the loop goes on
        // to the next.
        ASSERT_NE(harness.show(viewSource(view)), nullptr) << view.toStdString() << "\n"
                                                           << harness.qml.warnings.join(u'\n').toStdString();
        // Let the canvases paint before the window goes.
        QTest::qWait(50);
        // Read after the wait, so that warnings raised by the first paint or a late binding count
        // as well as those from loading.
        EXPECT_TRUE(harness.qml.warnings.isEmpty()) << view.toStdString() << "\n"
                                                    << harness.qml.warnings.join(u'\n').toStdString();
    }
}

// Puts each overlay on top of a focused button that fills the root and counts its own presses. The
// count has to stay 0 through mouse and keyboard input and has to rise once the overlay is gone.
TEST(FirmwareViewsTest, NothingBeneathAnOverlayCanBeUsed)
{
    log::Silence silence;
    const QByteArray overlays[] = {
        "FirmwareUpToDateDialog { anchors.fill: parent }",
        "FirmwareUpdateSuccessDialog { anchors.fill: parent }",
        "FirmwareUpdateProgressCard { anchors.fill: parent; fraction: 0.2; percentText: \"20%\"; title: \"\" }",
        "RecoveryProgressCard { anchors.fill: parent; fraction: 0.2; percentText: \"20%\"; title: \"\" }",
        "PostFormatRetryDialog { anchors.fill: parent; message: \"1 files couldn't be copied to the device.\" }",
        "FormatSuccessDialog { anchors.fill: parent }",
        "RecoveryConfirmDialog { anchors.fill: parent }",
    };
    for (const QByteArray& overlay : overlays) {
        SCOPED_TRACE(overlay.toStdString());
        test::QuickHarness harness;
        // The Loader comes after the button, so its content is stacked above it. Its active
        // property is bound to covered, which lets the test take the overlay away later without
        // building a second scene.
        const QByteArray source = viewSource("Item {\n"
                                             "    property int presses: 0\n"
                                             "    property bool covered: true\n"
                                             "    Button { objectName: \"beneath\"; anchors.fill: parent; focus: true;"
                                             " onClicked: parent.presses += 1 }\n"
                                             "    Loader { anchors.fill: parent; active: parent.covered;"
                                             " sourceComponent: Component { "
            + overlay + " } }\n}");
        QQuickItem* root = harness.show(source);
        ASSERT_NE(root, nullptr) << harness.qml.warnings.join(u'\n').toStdString();
        // Whatever the overlay queued while it loaded gets its turn before the first input is
        // sent.
        QCoreApplication::processEvents();

        // The button fills the root, so a click at (10, 10) would land on it if the overlay let it
        // through.
        harness.clickAt({ 10, 10 });
        harness.key(Qt::Key_Space);
        harness.key(Qt::Key_Return);
        harness.key(Qt::Key_Enter);
        // Tab tries to move the focus out of the overlay. Had it reached the button, the Space
        // after it would count as a press.
        harness.key(Qt::Key_Tab);
        harness.key(Qt::Key_Space);
        EXPECT_EQ(root->property("presses").toInt(), 0);

        // Without the overlay the same click and key reach the button.
        root->setProperty("covered", false);
        // Setting covered to false makes the Loader drop its item; a turn of the event loop lets
        // the removal finish before the click.
        QCoreApplication::processEvents();
        harness.clickAt({ 10, 10 });
        // The control for the zero above: exactly one press shows that the click does hit the
        // button when nothing covers it, and that none of the earlier keys arrived late.
        EXPECT_EQ(root->property("presses").toInt(), 1);
    }
}

TEST(FirmwareViewsTest, RecoveryViewsLoadWithTheirTextsAndTheDecliningButtonFirst)
{
    log::Silence silence;
    const QByteArray views[] = {
        "RecoveryProgressCard { fraction: 0.999; percentText: \"99%\"; title: \"Copying files to device... (3/7)\" }",
        "PostFormatRetryDialog { message: \"1 files couldn't be copied to the device.\" }",
        "FormatSuccessDialog {}",
        "RecoveryConfirmDialog {}",
    };
    for (const QByteArray& view : views) {
        SCOPED_TRACE(view.toStdString());
        test::QuickHarness harness;
        QQuickItem* root = harness.show(viewSource(view));
        ASSERT_NE(root, nullptr) << harness.qml.warnings.join(u'\n').toStdString();
        QTest::qWait(50);
        EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
        // findChild() returns null when a view has no item of that name, so a pair of nulls stands
        // for a view without these buttons.
        const auto buttons = std::pair { root->findChild<QQuickItem*>(QStringLiteral("cancelButton")),
            root->findChild<QQuickItem*>(QStringLiteral("confirmButton")) };
        const auto retry = std::pair { root->findChild<QQuickItem*>(QStringLiteral("giveUpButton")),
            root->findChild<QQuickItem*>(QStringLiteral("retryButton")) };
        // Both pairs are looked for in each view, and the pair a view doesn't have is skipped by
        // its null declining button. The progress card, for example, may have neither and is then
        // checked for loading alone.
        for (const auto& [declining, accepting] : { buttons, retry }) {
            if (!declining)
                continue;
            ASSERT_NE(accepting, nullptr);
            // mapToScene() gives both positions in the coordinates of the scene, so they can be
            // compared even if the buttons have different parents.
            EXPECT_LT(declining->mapToScene({}).x(), accepting->mapToScene({}).x());
            EXPECT_DOUBLE_EQ(declining->width(), accepting->width());
        }
    }

    test::QuickHarness card;
    QQuickItem* progress
        = card.show(viewSource("RecoveryProgressCard { fraction: 0.5; percentText: \"50%\"; title: \"\" }"));
    ASSERT_NE(progress, nullptr);
    // The sentence is split over two text items and each is compared whole, so a change of the
    // wording or of the place where it breaks fails here.
    EXPECT_EQ(progress->findChild<QQuickItem*>(QStringLiteral("warningFirst"))->property("text").toString(),
        QStringLiteral("Recovery is running. Please do not disconnect the USB cable,"));
    EXPECT_EQ(progress->findChild<QQuickItem*>(QStringLiteral("warningSecond"))->property("text").toString(),
        QStringLiteral("otherwise the device may fail to recover."));

    test::QuickHarness prompt;
    // The message is a bare "m" because only the fixed note under it is checked.
    QQuickItem* dialog = prompt.show(viewSource("PostFormatRetryDialog { message: \"m\" }"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QQuickItem*>(QStringLiteral("note"))->property("text").toString(),
        QStringLiteral("The device storage has already been formatted \u2014 retrying will not erase it again."));
}

// Pictures of the page without a device and of each dialog and the card, for a person to look
// at (scripts/screenshots); skipped unless KORVEL_SCREENSHOT_DIR names a folder.
TEST(FirmwareScreenshots, PageDialogsAndCard)
{
    const test::Screenshots shots(QStringLiteral("firmware"));
    // GTEST_SKIP() returns from the test, so no window is opened when no pictures are wanted.
    if (!shots.wanted())
        GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
    log::Silence silence;
    const std::pair<const char*, QByteArray> views[] = {
        { "no-device", "FirmwareDashboardView { services: null; dashboard: null }" },
        { "progress",
            "FirmwareUpdateProgressCard { fraction: 0.42; percentText: \"42%\"; title: \"Verifying firmware...\" }" },
        { "success", "FirmwareUpdateSuccessDialog {}" },
        { "validation-failed",
            "FirmwareValidationFailedDialog { message: \"Checksum mismatch: the file may be corrupted.\" }" },
        { "update-failed", "FirmwareUpdateFailedDialog {}" },
        { "up-to-date", "FirmwareUpToDateDialog {}" },
        { "update-available", "FirmwareUpdateAvailableDialog { latestVersion: \"3.1.0\" }" },
        { "error",
            "FirmwareErrorDialog { message: \"The device was disconnected during the update. Please reconnect it "
            "and try again. (U1)\"; hint: \"Please reconnect the device.\" }" },
        { "check-failed", "FirmwareCheckFailedDialog { message: \"Connection refused\" }" },
        { "recovery-confirm", "RecoveryConfirmDialog {}" },
        { "recovery-progress",
            "RecoveryProgressCard { fraction: 0.52; percentText: \"52%\"; title: \"Formatting storage...\" }" },
        { "recovery-retry",
            "PostFormatRetryDialog { message: \"Recovery data did not land at the device root as expected. Please "
            "try again.\" }" },
        { "recovery-format-success", "FormatSuccessDialog {}" },
        { "recovery-notice", "NoticeDialog { message: \"Format complete. Device storage has been reset.\" }" },
    };
    for (const auto& [name, view] : views) {
        test::QuickHarness harness({ 1000, 700 });
        QByteArray filled = view;
        // Puts the anchors right behind the view's opening brace, the first one in each string:
        // "FormatSuccessDialog {}" becomes "FormatSuccessDialog {", a line with the anchors, and
        // "}". The line breaks keep them apart from properties that follow on the same line.
        filled.insert(filled.indexOf('{') + 1, "\nanchors.fill: parent\n");
        ASSERT_NE(
            harness.show(viewSource("Rectangle { color: AppPalette.functionalColorBgBody\n" + filled + "\n}")), nullptr)
            << harness.qml.warnings.join(u'\n').toStdString();
        // Longer than the 50 ms of the loading tests, since the picture keeps whatever the window
        // shows at this moment.
        QTest::qWait(300);
        shots.save(harness.window, QString::fromLatin1(name));
    }
}

// The page's dialog layer shows the dialog of the state the model reads out, and goes with it.
TEST(FirmwareViewsTest, TheUpdateDialogFollowsTheModelsState)
{
    log::Silence silence;
    test::QuickHarness harness;
    QQuickItem* root = harness.show(viewSource("FirmwareDashboardView { services: null; dashboard: null }"));
    ASSERT_NE(root, nullptr) << harness.qml.warnings.join(u'\n').toStdString();
    // The view brings its own model. The test takes that one instead of making another, so that it
    // changes the very object the dialog layer follows.
    auto* model = root->property("model").value<FirmwareDashboardModel*>();
    ASSERT_NE(model, nullptr);
    // Without a device version the check answers at once: up to date.
    FirmwareUpdateManager manager {
        [](std::optional<QString>) -> QCoro::Task<std::expected<FirmwareInfo, RequestError>> {
            co_return FirmwareInfo {};
        }
    };
    model->setFirmwareUpdateManager(&manager);
    auto* layer = root->findChild<QQuickItem*>(QStringLiteral("updateDialogLayer"));
    ASSERT_NE(layer, nullptr);
    // Names the QML type of the dialog on show. An empty string means the layer is hidden, and
    // "none" means it is shown but none of its children holds an item.
    const auto shownDialog = [&]() -> QString {
        if (!layer->property("shown").toBool())
            return {};
        for (QQuickItem* child : layer->childItems()) {
            // The engine names the class of a type written in QML after its file with a suffix, as
            // in FirmwareUpToDateDialog_QMLTYPE_12, so the part before the first underscore is the
            // name to compare.
            if (const auto items = child->childItems(); !items.isEmpty())
                return QString::fromLatin1(items.front()->metaObject()->className()).section(u'_', 0, 0);
        }
        return QStringLiteral("none");
    };
    EXPECT_EQ(shownDialog(), QString());

    // The check is a coroutine: start() sets it going, and the state is read only after done()
    // holds.
    auto checked = test::start(model->checkForUpdate());
    ASSERT_TRUE(test::waitUntil([&] { return checked.done(); }));
    EXPECT_EQ(model->updateDialog(), FirmwareDashboardModel::UpdateDialog::UpToDate);
    EXPECT_EQ(shownDialog(), QStringLiteral("FirmwareUpToDateDialog"));

    model->dismissUpdateDialog();
    // No event loop runs between the dismissal and this line, so the layer has to hide at once
    // through its bindings.
    EXPECT_EQ(shownDialog(), QString());
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
}
