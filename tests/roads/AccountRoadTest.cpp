#include "SignedInRoadFixture.h"

#include "account/feedback/FeedbackPageModel.h"
#include "account/screens/AccountDialogController.h"
#include "device/hid/HIDDeviceManager.h"

#include <QImage>
#include <QUrl>

using namespace korvel;
using namespace korvel::test;

namespace {

class AccountRoad : public SignedInRoadFixture {
protected:
    void SetUp() override { startSignedIn(); }

    // A picture of the user's, as the file picker hands it over.
    QUrl picture(const QString& name, QColor colour)
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = home.path() + QStringLiteral("/Pictures/") + name;
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path);
    }

    const maker::LoggedRequest* lastRequest(const std::string& path)
    {
        m_requests = server->requestLog().requests();
        for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it) {
            if (it->path == path)
                return &*it;
        }
        return nullptr;
    }

private:
    std::vector<maker::LoggedRequest> m_requests;
};

} // namespace

// Feedback with a text and two pictures reaches the server as one form with the device's name,
// and the thank-you notice starts a new draft.
TEST_F(AccountRoad, FeedbackWithTwoImagesReachesTheServer)
{
    ASSERT_TRUE(openPage("feedback"));
    FeedbackPageModel* page = pageModel<FeedbackPageModel>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->canSubmit());

    ASSERT_TRUE(click("typeChip"));
    ASSERT_TRUE(type("editor", QStringLiteral("The clock is bright at night.")));
    // What the file picker hands over when two pictures are chosen.
    page->addFiles(
        { picture(QStringLiteral("desk.png"), Qt::darkCyan), picture(QStringLiteral("clock.jpg"), Qt::darkRed) });
    ASSERT_TRUE(runUntil([&] { return page->attachments().size() == 2 && !page->isTakingIn(); }));
    ASSERT_TRUE(runUntil([&] { return page->canSubmit(); }));
    EXPECT_FALSE(page->canAddImage());
    shot(QStringLiteral("4-01-feedback-filled"));

    ASSERT_TRUE(click("submitButton"));
    ASSERT_TRUE(runUntil([&] { return shows("noticeLayer") && lastRequest("/api/feedback/"); }));
    shot(QStringLiteral("4-02-feedback-thank-you"));

    const maker::LoggedRequest* sent = lastRequest("/api/feedback/");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->method, "POST");
    std::map<std::string, std::string> fields;
    std::vector<std::string> images;
    for (const auto& part : sent->parts) {
        if (part.name == "images")
            images.push_back(part.filename);
        else
            fields[part.name] = part.content;
    }
    EXPECT_EQ(fields["content"], "The clock is bright at night.");
    EXPECT_EQ(fields["device_name"], FeedbackPageModel::deviceName);
    EXPECT_FALSE(fields["type"].empty());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_NE(images[0], images[1]);
    EXPECT_TRUE(sent->header("Authorization").find("Token") != std::string::npos
        || sent->header("Authorization").find("Bearer") != std::string::npos)
        << sent->header("Authorization");

    page->confirmNotice();
    ASSERT_TRUE(runUntil([&] { return page->attachments().isEmpty() && !page->canSubmit(); }));
}

// The account dialog opened from the sidebar's header shows the user; a password change with the
// current password reaches the server, after which only the new password signs in.
TEST_F(AccountRoad, TheAccountDialogChangesThePassword)
{
    ASSERT_TRUE(click("headerButton"));
    ASSERT_TRUE(runUntil([&] { return shows("accountCard"); }));
    QQuickItem* dialog = item("accountDialog");
    ASSERT_NE(dialog, nullptr);
    auto* account = dialog->property("controller").value<AccountDialogController*>();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->userName(), QStringLiteral("ann@example.com"));
    shot(QStringLiteral("4-03-account-dialog"));

    ASSERT_TRUE(click("changePasswordRow"));
    ASSERT_TRUE(runUntil([&] { return account->isChangePasswordExpanded(); }));
    // A wrong current password is named as such, and nothing changes.
    account->setCurrentPassword(QStringLiteral("not-my-password"));
    account->setNewPassword(QStringLiteral("ann-secret-2"));
    account->setConfirmNewPassword(QStringLiteral("ann-secret-2"));
    ASSERT_TRUE(click("accountOkButton"));
    ASSERT_TRUE(runUntil([&] { return account->isCurrentPasswordIncorrect() || account->hasRequestError(); }));
    EXPECT_TRUE(account->isCurrentPasswordIncorrect()) << account->requestErrorMessage().toStdString();
    shot(QStringLiteral("4-04-account-wrong-current-password"));

    account->setCurrentPassword(QStringLiteral("ann-secret-1"));
    ASSERT_TRUE(click("accountOkButton"));
    ASSERT_TRUE(runUntil([&] { return account->showSuccess(); }));
    shot(QStringLiteral("4-05-account-password-changed"));
    EXPECT_NE(lastRequest("/api/accounts/change-password/"), nullptr);
    EXPECT_TRUE(server->accounts().authenticate("ann@example.com", "ann-secret-2").has_value());
    EXPECT_FALSE(server->accounts().authenticate("ann@example.com", "ann-secret-1").has_value());
    ASSERT_TRUE(click("successOkButton"));
    // The session goes on.
    EXPECT_EQ(baseView(), QStringLiteral("MainDashboardView"));
}
