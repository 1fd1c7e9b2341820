/*
 * Puts mouse clicks and key presses into the dashboard's window and checks what comes of them in
 * the model, the QML items, the simulated device and the sign-in state. Each test plugs in a
 * device and calls showView(), which fills `harness` and `view`, and ends with expectNoWarnings().
 * Two kinds of time are in play: advance() moves the fixture's clock for the device, while QTest
 * waits let the QML animations run in real time.
 */
#include "dashboard/DashboardFixture.h"
#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include "device/protocol/HIDCmd.h"
#include "net/URLOpener.h"
#include "pagekit/SidebarItem.h"

#include <QQuickItem>
using namespace korvel;
using namespace korvel::test;
using Item = SidebarItem;

namespace {

// The dashboard's view in an offscreen window over the simulated device.
class MainDashboardViewTest : public DashboardFixture {
protected:
    void showView(QSize size = { 1200, 700 })
    {
        // Comes first because the view's properties are built from *session.
        beginSession();
        harness = std::make_unique<QuickHarness>(size);
        ASSERT_TRUE(harness->show(
            "import Korvel.Dashboard\nMainDashboardView {}\n", dashboardViewProperties(env.get(), *session)))
            << harness->qml.warnings.join(u'\n').toStdString();
        // The cast gives null if the property is missing or holds another type, which the
        // assertion below reports.
        view = qobject_cast<MainDashboardModel*>(harness->root->property("model").value<QObject*>());
        ASSERT_NE(view, nullptr);
    }
    // Searches the visual tree too: the rows and other repeated items have no object parent.
    QQuickItem* item(const char* objectName) const
    {
        const QString name = QString::fromLatin1(objectName);
        if (auto* found = harness->find<QQuickItem>(name))
            return found;
        // Breadth first: items are taken from the front and their children added at the back, so
        // of several with one name the nearest to the root is found. Null comes back only after
        // the whole tree was searched, so tests also use it to show that a row is gone.
        QList<QQuickItem*> pending { harness->root.get() };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeFirst();
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }
    // Reads the loader's `item` anew at each call, so the answer changes when another page is
    // loaded. The view must be shown, as the loader itself is not checked for null.
    QQuickItem* page() const { return item("page")->property("item").value<QQuickItem*>(); }
    // Clicks the centre of the named item once it shows (dialogs fade in).
    bool click(const char* objectName)
    {
        QQuickItem* target = item(objectName);
        // isVisible() takes the parents into account, opacity() only the item itself. A missing
        // item, or one that does not show within a second, gives false. Whether the item is
        // enabled is not asked: a click on a disabled row still returns true.
        if (!target || !QTest::qWaitFor([&] { return target->isVisible() && target->opacity() > 0; }, 1000))
            return false;
        QTest::qWait(200); // let an entering dialog finish its animation
        // Worked out after the wait, since an animation may have moved the item. An item of 40 by
        // 20 is clicked at its own (20, 10), mapped to the scene.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&harness->window, Qt::LeftButton, {}, centre.toPoint());
        clock.settle();
        return true;
    }
    void resize(QSize size)
    {
        // Window and root item are both sized here, so a test does not rely on one following the
        // other. Events are then processed so that the new layout can be read straight away.
        harness->window.resize(size);
        harness->root->setSize(size);
        QCoreApplication::processEvents();
    }
    void expectNoWarnings() const
    {
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }
    void TearDown() override
    {
        // Qt frees the textures of deleted items on the window's next frame: let one pass before
        // the window goes, or they are never freed.
        if (harness && harness->root) {
            harness->root.reset();
            QTest::qWait(100);
        }
        harness.reset();
        DashboardFixture::TearDown();
    }

    std::unique_ptr<QuickHarness> harness;
    MainDashboardModel* view = nullptr;
};

} // namespace

TEST_F(MainDashboardViewTest, LoadsWithAFixedSidebarAndAFlexiblePageArea)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    // The implicit size is the view's own wish and stays apart from the window's size, here 700
    // high.
    EXPECT_EQ(harness->root->implicitWidth(), 1200);
    EXPECT_EQ(harness->root->implicitHeight(), 620);
    // The sidebar keeps its 255 while the page takes the rest: 945 of 1200, then 1345 of 1600.
    for (QSize size : { QSize(1200, 700), QSize(1600, 900) }) {
        resize(size);
        EXPECT_EQ(item("sidebarColumn")->width(), 255);
        EXPECT_EQ(item("page")->width(), size.width() - 255);
        EXPECT_EQ(item("page")->height(), size.height());
    }
    EXPECT_EQ(view->pageKind(), PageKind::WorldTime);
    ASSERT_NE(item("row_theme"), nullptr) << "firmware 3 lists the Theme row";
    expectNoWarnings();
}

TEST_F(MainDashboardViewTest, RowsChangeThePageAndTheMediaPageIsKeptAcrossMediaItems)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    ASSERT_TRUE(click("row_photos"));
    ASSERT_EQ(view->selected(), Item::photos);
    // A QPointer, because the page may be deleted when another kind is loaded; it then turns null
    // instead of dangling.
    QPointer<QQuickItem> media = page();
    ASSERT_NE(media, nullptr);
    // This `item` is the media page's own property, the sidebar item it shows as a number, not the
    // loader's `item` that page() reads.
    EXPECT_EQ(media->property("item").toInt(), int(Item::photos));

    ASSERT_TRUE(click("row_videos"));
    EXPECT_EQ(page(), media.data()) << "the same media page serves Videos";
    EXPECT_EQ(media->property("item").toInt(), int(Item::videos));
    EXPECT_EQ(media->findChild<QQuickItem*>(QStringLiteral("pageTitle"))->property("text").toString(),
        QStringLiteral("Video Management"));

    // The page's editing flag is the dashboard's.
    media->setProperty("isEditing", true);
    EXPECT_TRUE(view->isMediaEditing());
    // The click is sent and so reported as true, but the selection must not move.
    ASSERT_TRUE(click("row_worldTime"));
    EXPECT_EQ(view->selected(), Item::videos) << "rows are disabled while the editor is open";
    media->setProperty("isEditing", false);

    ASSERT_TRUE(click("row_about"));
    EXPECT_EQ(view->selected(), Item::about);
    QCoreApplication::processEvents();
    // Either outcome will do: the old page is already deleted, or it still exists but is no longer
    // the one shown.
    EXPECT_TRUE(media.isNull() || page() != media.data());
    expectNoWarnings();
}

TEST_F(MainDashboardViewTest, OlderDeviceInStorageModeWarnsAndSignOutAsks)
{
    plugInDevice(QStringLiteral("1.4"));
    showView();
    // Forgets the frames sent while connecting, so that the count below covers the click alone.
    device->clearReceivedFrames();
    ASSERT_TRUE(click("row_photos"));
    EXPECT_EQ(device->receivedFrames(0x02).size(), 1);
    // The volume is only noticed by a scan, so the clock has to pass the next one before usb
    // counts as connected.
    advancePastNextScan();
    ASSERT_TRUE(usb->isConnected());

    ASSERT_TRUE(click("row_worldTime"));
    EXPECT_TRUE(view->showStorageModeWarning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("storageModeWarningLayer")->isVisible(); }, 1000));
    ASSERT_TRUE(click("storageWarningConfirmButton"));
    EXPECT_FALSE(view->showStorageModeWarning());
    // The refused row never became the selected one, so closing the warning leaves Photos in
    // place.
    EXPECT_EQ(view->selected(), Item::photos);

    ASSERT_TRUE(click("signOutRow"));
    EXPECT_TRUE(view->showLogoutConfirm());
    ASSERT_TRUE(click("logoutCancelButton"));
    EXPECT_FALSE(view->showLogoutConfirm());
    // Asked a second time, which also shows that cancelling leaves the question able to open
    // again.
    ASSERT_TRUE(click("signOutRow"));
    ASSERT_TRUE(click("logoutConfirmButton"));
    EXPECT_FALSE(auth.isAuthenticated());
    expectNoWarnings();
}

TEST_F(MainDashboardViewTest, TheSyncDoneCardsPlaceIsReservedAndFollowsTheWindow)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    QCoreApplication::processEvents();
    auto* reserved = item("reservedSyncDoneCard");
    ASSERT_NE(reserved, nullptr);
    // The model keeps the place in scene coordinates, hence the mapping of the reserved item's
    // rectangle before the two are compared.
    const QRectF frame = view->syncDoneCardAnchorFrame();
    EXPECT_FALSE(frame.isEmpty());
    EXPECT_EQ(frame, reserved->mapRectToScene(QRectF(0, 0, reserved->width(), reserved->height())));
    // The space is held while the card itself is still hidden, so the sidebar need not shift when
    // it appears.
    EXPECT_FALSE(item("syncDoneCard")->isVisible());

    resize({ 1200, 900 });
    // The window grows from 700 to 900 high, so a place fixed to the foot moves down by 200.
    EXPECT_EQ(view->syncDoneCardAnchorFrame().y(), frame.y() + 200) << "the zone stays at the foot of the sidebar";

    view->syncAnimationDone();
    QTest::qWait(300);
    EXPECT_TRUE(item("syncDoneCard")->isVisible());
    // Only the position is compared: the 1 by 1 rectangle serves to map the card's top left corner
    // to the scene.
    EXPECT_EQ(
        item("syncDoneCard")->mapRectToScene(QRectF(0, 0, 1, 1)).topLeft(), view->syncDoneCardAnchorFrame().topLeft());
    ASSERT_TRUE(click("syncDoneCloseButton"));
    EXPECT_FALSE(view->showSyncDoneCard());
    expectNoWarnings();
}

TEST_F(MainDashboardViewTest, AccountDialogLeadsToThePasswordResetSheet)
{
    plugInDevice(QStringLiteral("3.0.0"));
    AuthUser user;
    user.email = QStringLiteral("ada@example.com");
    account.signIn(user);
    showView();
    // The sidebar shows the part of the address before the @, the account dialog further down the
    // whole address.
    EXPECT_EQ(item("userName")->property("text").toString(), QStringLiteral("ada"));
    ASSERT_TRUE(click("headerButton"));
    ASSERT_TRUE(view->showAccountDialog());
    QTest::qWait(250);
    EXPECT_EQ(item("accountUserName")->property("text").toString(), QStringLiteral("ada@example.com"));
    ASSERT_TRUE(click("changePasswordRow"));
    QTest::qWait(250);
    ASSERT_TRUE(click("accountForgotPasswordLink"));
    // The link swaps one for the other: the dialog closes as the sheet opens.
    EXPECT_FALSE(view->showAccountDialog());
    EXPECT_TRUE(view->showForgotPassword());
    QTest::qWait(250);
    ASSERT_TRUE(click("backToSignInLink"));
    EXPECT_FALSE(view->showForgotPassword());
    // Leaving the sheet does not bring the account dialog back.
    EXPECT_FALSE(view->showAccountDialog());

    view->showLibraryTip();
    QTest::qWait(250);
    EXPECT_EQ(item("steps")->property("count").toInt(), 5);
    ASSERT_TRUE(click("doneButton"));
    EXPECT_FALSE(view->showSystemLibraryTip());
    expectNoWarnings();
}

TEST_F(MainDashboardViewTest, RowsFollowTheDeviceWhileShown)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    ASSERT_NE(item("row_theme"), nullptr);
    device->unplug();
    // The version outlives the unplugging for a while; five seconds on the fixture's clock are
    // enough for it to be forgotten.
    advance(5s);
    EXPECT_EQ(item("row_theme"), nullptr) << "the forgotten version takes Theme away";
    device->plugIn();
    advance(1s);
    EXPECT_NE(item("row_theme"), nullptr);
    expectNoWarnings();
}

namespace {

// Stands in for the opener and keeps the addresses in order, so the test can count them and no
// program is started.
class RecordingOpener final : public URLOpener {
public:
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};

TEST_F(MainDashboardViewTest, TheHelpSheetOpensPicturesAndClosesByEitherControl)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    RecordingOpener opener;
    view->setUrlOpener(&opener);

    // "Open Photos", by click and by Return, leaves the sheet open.
    view->showLibraryTip();
    QTest::qWait(250);
    ASSERT_TRUE(click("openPhotosButton"));
    QTest::keyClick(&harness->window, Qt::Key_Return);
    EXPECT_EQ(
        opener.opened, (QList<QUrl> { MainDashboardModel::picturesFolder(), MainDashboardModel::picturesFolder() }));
    EXPECT_TRUE(view->showSystemLibraryTip());

    // A long step wraps under itself; its badge stays at the top of the row.
    QQuickItem* steps = item("steps");
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->property("count").toInt(), 5);
    QList<QQuickItem*> texts;
    // item() stops at the first match, so all the step texts are gathered by a walk of their own.
    QList<QQuickItem*> pending { harness->root.get() };
    while (!pending.isEmpty()) {
        QQuickItem* next = pending.takeFirst();
        if (next->objectName() == QLatin1String("stepText"))
            texts.append(next);
        pending.append(next->childItems());
    }
    // Must hold before texts[3] is read.
    ASSERT_EQ(texts.size(), 5);
    const QQuickItem* wrapped = texts[3];
    EXPECT_GT(wrapped->property("lineCount").toInt(), 1);
    // Confirms that the fourth text found is the fourth step of the model, so the line count above
    // was taken from the right row.
    EXPECT_EQ(wrapped->property("text").toString(),
        MainDashboardModel::systemLibraryTipSteps()[3].toMap()["text"].toString());

    // On the first pass the sheet is still open from the steps above; on the second it opens anew
    // after being closed.
    for (const char* control : { "tipCloseButton", "doneButton" }) {
        SCOPED_TRACE(control);
        view->showLibraryTip();
        QTest::qWait(250);
        ASSERT_TRUE(click(control));
        EXPECT_FALSE(view->showSystemLibraryTip());
    }
    expectNoWarnings();
}

} // namespace

// The dashboard by keyboard: Tab reaches the header, the page rows and the sign-out row, each with
// its ring; on the rows the arrow keys move to the previous and next page that can be opened;
// Space opens the account dialog and the sign-out question, which answer Escape and Return, and
// the focus comes back to where it was.
TEST_F(MainDashboardViewTest, TheSidebarByKeyboard)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    const auto focused = [&] {
        QQuickItem* focus = harness->window.activeFocusItem();
        return focus ? focus->objectName() : QString();
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&harness->window, key, modifiers);
        clock.settle();
    };
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("headerKeyArea"));
    // The list of rows is a single stop for Tab; within it the arrow keys do the moving.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("rows"));

    // Rows that are not enabled are left out, as the arrow keys pass over them; what remains is
    // the order the walk must follow.
    QList<SidebarItem> enabled;
    for (const auto& row : view->rows()->rows())
        if (row.enabled)
            enabled << row.item;
    ASSERT_GE(enabled.size(), 3);
    const qsizetype start = enabled.indexOf(view->selected());
    // A selected row missing from the list would give -1, and the walk down would then expect the
    // wrong rows.
    ASSERT_GE(start, 0);
    // The chosen row draws the ring while the rows have the keyboard.
    const auto ringOn = [&](SidebarItem row) {
        QQuickItem* rowItem = item(("row_" + sidebarCaseName(row).toStdString()).c_str());
        return rowItem && rowItem->property("focusRingShown").toBool();
    };
    EXPECT_TRUE(ringOn(view->selected()));
    Screenshots shots { QStringLiteral("dashboard") };
    // Down and then Up returns to the starting row, provided a row follows it, so the walk below
    // begins at the same place with or without pictures.
    if (shots.wanted()) {
        press(Qt::Key_Down);
        QTest::qWait(300);
        shots.save(harness->window, QStringLiteral("keys-sidebar"));
        press(Qt::Key_Up);
    }
    // With rows A, B, C and A selected, Down must give B and C, one more Down stays on C, and Up
    // then gives B and A.
    for (qsizetype i = start + 1; i < enabled.size(); ++i) {
        press(Qt::Key_Down);
        EXPECT_EQ(view->selected(), enabled[i]);
        EXPECT_TRUE(ringOn(enabled[i]));
    }
    press(Qt::Key_Down);
    EXPECT_EQ(view->selected(), enabled.last()) << "Down on the last row stays";
    for (qsizetype i = enabled.size() - 2; i >= 0; --i) {
        press(Qt::Key_Up);
        EXPECT_EQ(view->selected(), enabled[i]);
    }
    press(Qt::Key_Up);
    EXPECT_EQ(view->selected(), enabled.first()) << "Up on the first row stays";

    // The header opens the account dialog; Escape closes it and the focus is back on the header.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), QStringLiteral("headerKeyArea"));
    EXPECT_TRUE(harness->window.activeFocusItem()->property("visualFocus").toBool());
    press(Qt::Key_Space);
    ASSERT_TRUE(view->showAccountDialog());
    // The dialog may take the focus a little later; an Escape sent before that would not reach it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("accountDialog") && item("accountDialog")->hasActiveFocus(); }));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view->showAccountDialog());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == u"headerKeyArea"; })) << focused().toStdString();

    // The sign-out row asks first: Escape cancels, Return signs out.
    QStringList reached;
    // At most four Tabs, so a focus that never arrives ends in the assertion below, with the stops
    // listed, and not in an endless loop.
    for (int i = 0; i < 4 && focused() != u"signOutKeyArea"; ++i) {
        press(Qt::Key_Tab);
        reached << focused();
    }
    ASSERT_EQ(focused(), QStringLiteral("signOutKeyArea")) << reached.join(u',').toStdString();
    press(Qt::Key_Space);
    ASSERT_TRUE(view->showLogoutConfirm());
    press(Qt::Key_Escape);
    EXPECT_FALSE(view->showLogoutConfirm());
    // Checked after Escape as well as after Return, since both close the question and only the
    // sign-in state tells them apart.
    EXPECT_TRUE(auth.isAuthenticated());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == u"signOutKeyArea"; })) << focused().toStdString();
    press(Qt::Key_Space);
    ASSERT_TRUE(view->showLogoutConfirm());
    press(Qt::Key_Return);
    EXPECT_FALSE(auth.isAuthenticated());
    expectNoWarnings();
}
