/*
 * Exercises the feedback page's model from typed text and picked files through to the request a
 * local server receives. The page edits a draft that lives apart from it; submitting goes through
 * the draft's sender to an API client and on to that server, whose answer ends up in the draft as
 * a notice or an error text. Taking in files and sending both finish later, so the helpers wait
 * for them before a test checks anything. Because the outcome is kept in the draft, a page can be
 * destroyed and a new one shown over the same draft without losing it.
 */
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"

#include "account/FeedbackDraft.h"
#include "account/FeedbackImageIntake.h"
#include "account/SessionTokenStore.h"
#include "account/feedback/FeedbackPageModel.h"
#include "core/VirtualClock.h"
#include "net/ServerConnection.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// Member order matters: the connection is built from the server's address, the client from the
// connection and tokens, and the page from the draft. Being declared last, the page is also
// destroyed first, before the draft it points to.
struct FeedbackPageTest : ::testing::Test {
    log::Silence quiet;
    log::Capture capture;
    IsolatedSettings settings;
    VirtualClock clock;
    ScopedClock scoped { clock };
    QTemporaryDir dir;
    LocalMakerServer server;
    QNetworkAccessManager network;
    ServerConnection connection { network, { server.baseAddress(), {} } };
    MemorySecretStore keychain;
    SessionTokenStore tokens { keychain };
    FeedbackAPIClient client { connection, tokens };
    FeedbackDraft draft;
    std::unique_ptr<FeedbackPageModel> page = showPage();

    FeedbackPageTest()
    {
        // The sender belongs to the draft and captures the fixture, not the page, so a submission
        // already under way can finish after the page is gone.
        draft.sender = [this](FeedbackAPIClient::Submission s) { return client.submit(std::move(s)); };
    }

    // Called once to initialise the page member and again by tests that return to the page; each
    // model is new, while the draft carries over.
    std::unique_ptr<FeedbackPageModel> showPage()
    {
        auto shown = std::make_unique<FeedbackPageModel>();
        shown->setDraft(&draft);
        return shown;
    }

    // A picture file of the given size and content; noise does not compress.
    QString writeImage(const QString& name, QSize size, const char* format, bool noise = false)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        if (noise) {
            // Random colour bits under a fixed opaque top byte give the compressor nothing to work
            // with, so the file size follows the pixel count.
            auto* random = QRandomGenerator::global();
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = 0xff000000u | (random->generate() & 0xffffffu);
            }
        }
        const QString path = dir.filePath(name);
        // Comparing with a QByteArray compares the text rather than two pointers. For PNG, quality
        // 0 asks for the strongest compression and loses no pixels; -1 leaves the JPEG quality at
        // its default.
        EXPECT_TRUE(image.save(path, format, format == QByteArray("PNG") ? 0 : -1));
        return path;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Adding files only starts the intake, so this waits until the page reports it finished. A
    // failed assertion here leaves this helper, not the calling test.
    void pick(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        page->addFiles(urls);
        ASSERT_TRUE(waitUntil([&] { return !page->isTakingIn(); }));
    }
    QStringList attachedNames() const
    {
        QStringList names;
        for (const auto& a : draft.attachments())
            names << a.filename + QLatin1Char(' ') + a.mimeType;
        return names;
    }
    // Waits for the draft to stop submitting, which happens on success and on refusal alike; the
    // caller checks which one it was.
    void send()
    {
        ASSERT_TRUE(page->canSubmit());
        page->submit();
        ASSERT_TRUE(waitUntil([&] { return !draft.isSubmitting(); }));
    }
};

TEST_F(FeedbackPageTest, TheTextStopsAtAThousandCharactersAsTheUserSeesThem)
{
    EXPECT_EQ(page->editContent(QString(1001, QLatin1Char('a'))), QString(1000, QLatin1Char('a')));
    EXPECT_EQ(draft.content().size(), 1000);
    EXPECT_EQ(page->counterText(), QStringLiteral("1000/1000"));

    // A family emoji is seven code points and eleven UTF-16 units, and one character.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦");
    // This is 999 + 1 + 1 = 1001 characters, so only the final "c" is cut. In UTF-16 units the
    // kept text is 999 + 11 = 1010 long, and a limit counted in units would have split the emoji.
    const QString text = QString(999, QLatin1Char('b')) + family + QStringLiteral("c");
    EXPECT_EQ(page->editContent(text), QString(999, QLatin1Char('b')) + family);
    EXPECT_EQ(FeedbackPageModel::characterCount(family), 1);
    EXPECT_EQ(page->counterText(), QStringLiteral("1000/1000"));
    EXPECT_EQ(page->editContent(QStringLiteral("short")), QStringLiteral("short"));
}

TEST_F(FeedbackPageTest, SubmitNeedsMoreThanBlanksAndSendsTheTrimmedText)
{
    page->editContent(QStringLiteral(" \n\t \r\n"));
    EXPECT_FALSE(page->canSubmit());
    page->editContent(QStringLiteral("\n  It hangs at boot.  \n"));
    EXPECT_TRUE(page->canSubmit());
    // Trimming applies to the submission alone; the draft keeps the text as typed, so the user's
    // field doesn't change under them.
    EXPECT_EQ(page->submission().content, QStringLiteral("It hangs at boot."));
    EXPECT_EQ(draft.content(), QStringLiteral("\n  It hangs at boot.  \n"));

    // No device: neither serial nor firmware, and the device name all the same.
    const auto submission = page->submission();
    EXPECT_EQ(submission.deviceName, QStringLiteral("QRT4410"));
    EXPECT_EQ(submission.deviceSerialNumber, std::nullopt);
    EXPECT_EQ(submission.deviceFirmwareVersion, std::nullopt);
    EXPECT_EQ(submission.osVersion, computerOsText());
    send();
    const auto request = server->requestLog().requests().back();
    for (const auto& part : request.parts) {
        EXPECT_NE(part.name, "device_sn");
        EXPECT_NE(part.name, "device_fw_version");
    }
}

TEST_F(FeedbackPageTest, PickedFilesFillTheFreePlacesInThePickersOrder)
{
    const QString png = writeImage(QStringLiteral("Shot.PNG"), { 40, 30 }, "PNG");
    const QString jpeg = writeImage(QStringLiteral("b.jpeg"), { 40, 30 }, "JPEG");
    const QString jpg = writeImage(QStringLiteral("c.jpg"), { 40, 30 }, "JPEG");
    const QString bare = dir.filePath(QStringLiteral("noext"));
    // The bytes are still PNG, but the case below expects image/jpeg: the type is taken from the
    // file name, and a name without an extension falls back to JPEG.
    QFile::copy(png, bare);
    const QString broken = writeBytes(QStringLiteral("broken.png"), QByteArrayLiteral("not a picture"));
    const QString missing = dir.filePath(QStringLiteral("gone.jpg"));

    struct Case {
        const char* name;
        int alreadyAttached;
        QStringList picked;
        QStringList attached;
    };
    // A draft has two places. With one taken, picking c.jpg and b.jpeg attaches only c.jpg. In the
    // last case the missing and the broken file use up both places, so the good c.jpg is never
    // reached and nothing is attached.
    const Case cases[] = {
        { "three chosen, none attached", 0, { png, jpeg, jpg },
            { QStringLiteral("Shot.PNG image/png"), QStringLiteral("b.jpeg image/jpeg") } },
        { "one place free", 1, { jpg, jpeg }, { QStringLiteral("c.jpg image/jpeg") } },
        { "no extension", 0, { bare }, { QStringLiteral("noext image/jpeg") } },
        { "an unreadable file is left out", 0, { missing, jpg }, { QStringLiteral("c.jpg image/jpeg") } },
        { "an undecodable file is left out", 0, { broken, jpg }, { QStringLiteral("c.jpg image/jpeg") } },
        // Only the first files, as many as there are places, are looked at.
        { "a file beyond the free places is not looked at", 0, { missing, broken, jpg }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draft.reset();
        for (int i = 0; i < c.alreadyAttached; ++i)
            draft.appendAttachment({ .id = QUuid::createUuid(), .filename = QStringLiteral("earlier.png") });
        pick(c.picked);
        QStringList names = attachedNames();
        // Drops the attachments put in beforehand, so that only the names added by this pick are
        // compared.
        names.erase(names.begin(), names.begin() + c.alreadyAttached);
        EXPECT_EQ(names, c.attached);
        EXPECT_FALSE(draft.hasSubmitError());
    }
    // The last case left the draft empty, so these two files fill both places. The first one's
    // data must equal the file byte for byte, as a picture within the limit is not re-encoded.
    pick({ jpg, png });
    EXPECT_FALSE(page->canAddImage());
    EXPECT_EQ(draft.attachments().first().data, [&] {
        QFile file(jpg);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
}

TEST_F(FeedbackPageTest, ALargePictureIsReencodedWithoutHoldingUpTheWindow)
{
    // About 6 MB of PNG that JPEG brings well under 5 MB.
    const QString photo = writeImage(QStringLiteral("photo.png"), { 1450, 1450 }, "PNG", true);
    // Guards the premise: a file within the limit would be attached as it is and the test would
    // prove nothing about re-encoding. 1450 × 1450 pixels at 3 bytes each come to about 6.3
    // million bytes.
    ASSERT_GT(QFileInfo(photo).size(), FeedbackPageModel::defaultMaxImageBytes);

    bool eventRan = false;
    // Starts at -1 so that an event that never ran can't be mistaken for one that ran while
    // nothing was attached.
    int attachedWhenItRan = -1;
    // Queued before the pick, this runs on the event loop's next turn. Had the re-encoding blocked
    // the loop, the picture would already be attached by then and the count would be 1.
    QTimer::singleShot(0, [&] {
        eventRan = true;
        attachedWhenItRan = draft.attachmentCount();
    });
    pick({ photo });
    EXPECT_TRUE(eventRan);
    EXPECT_EQ(attachedWhenItRan, 0) << "the event waited for the re-encoding";
    ASSERT_EQ(draft.attachmentCount(), 1);
    const FeedbackAttachment& attached = draft.attachments().first();
    // The extension changes along with the content, so name, MIME type and the leading JPEG bytes
    // agree.
    EXPECT_EQ(attached.filename, QStringLiteral("photo.jpg"));
    EXPECT_EQ(attached.mimeType, QStringLiteral("image/jpeg"));
    EXPECT_LE(attached.data.size(), FeedbackPageModel::defaultMaxImageBytes);
    EXPECT_TRUE(attached.data.startsWith("\xFF\xD8\xFF"));
}

TEST_F(FeedbackPageTest, APictureThatCannotBeReducedIsNamedWhileTheOthersAreAttached)
{
    // With a small limit a noisy 300 × 300 picture fails at every quality, and the next size would
    // fall below 200 pixels.
    page->setMaxImageBytes(6'000);
    const QString noise = writeImage(QStringLiteral("noise.png"), { 300, 300 }, "PNG", true);
    const QString small = writeImage(QStringLiteral("small.jpg"), { 40, 30 }, "JPEG");
    pick({ noise, small });
    EXPECT_EQ(attachedNames(), QStringList { QStringLiteral("small.jpg image/jpeg") });
    ASSERT_TRUE(draft.hasSubmitError());
    EXPECT_EQ(draft.submitErrorText(), QStringLiteral("noise.png couldn't be reduced below the 5 MB limit."));
    page->dismissError();
    EXPECT_FALSE(draft.hasSubmitError());

    // No JPEG fits in one byte, so every attempt fails whatever the pixels hold, and the result is
    // empty rather than data over the limit.
    const QImage large(900, 200, QImage::Format_RGB32);
    EXPECT_EQ(FeedbackImageIntake::reencodeToFit(large, 1), std::nullopt);
}

TEST_F(FeedbackPageTest, ASuccessShowsTheNoticeAndItsConfirmStartsAfresh)
{
    draft.setType(FeedbackDraft::Type::issue);
    page->editContent(QStringLiteral("The clock is late."));
    pick({ writeImage(QStringLiteral("a.png"), { 40, 30 }, "PNG") });
    send();
    EXPECT_TRUE(draft.showConfirmation());
    EXPECT_EQ(draft.content(), QStringLiteral("The clock is late.")); // kept until the notice is confirmed
    EXPECT_TRUE(server.consoleLines().contains(QStringLiteral("feedback #1 stored: issue, 1 image")));
    page->confirmNotice();
    EXPECT_FALSE(draft.showConfirmation());
    EXPECT_EQ(draft.type(), FeedbackDraft::Type::suggestion);
    EXPECT_TRUE(draft.content().isEmpty());
    EXPECT_EQ(draft.attachmentCount(), 0);

    // A refusal shows the server's own words and keeps everything for another try.
    page->editContent(QStringLiteral("Again"));
    // Scripts a 400 answer for the feedback path; the text in its "detail" field is what the page
    // must show.
    server->knobs().script("/api/feedback/", { 400, R"({"detail":"Slow down."})" });
    send();
    EXPECT_FALSE(draft.showConfirmation());
    EXPECT_EQ(draft.submitErrorText(), QStringLiteral("Slow down."));
    EXPECT_EQ(draft.content(), QStringLiteral("Again"));
    EXPECT_TRUE(page->canSubmit());
}

TEST_F(FeedbackPageTest, AnOutcomeThatArrivesAfterThePageWasLeftIsShownOnceOnReturn)
{
    page->editContent(QStringLiteral("Late answer"));
    // The hold has to be set before submitting, otherwise the answer could arrive while the page
    // still exists.
    server->knobs().hold("/api/feedback/");
    page->submit();
    EXPECT_TRUE(draft.isSubmitting());
    EXPECT_FALSE(page->canSubmit()); // no second send while one runs
    // Makes sure the request has reached the server before the page is destroyed, so that leaving
    // happens in the middle of a send.
    ASSERT_TRUE(server.waitForRequests(1));
    page.reset(); // the user went to another page

    server->knobs().release("/api/feedback/");
    ASSERT_TRUE(waitUntil([&] { return !draft.isSubmitting(); }));
    page = showPage();
    EXPECT_TRUE(draft.showConfirmation());
    EXPECT_FALSE(page->canSubmit() && draft.content().isEmpty());
    page->confirmNotice();
    // A second return finds the notice already confirmed. The single logged request shows that
    // reopening the page doesn't send again.
    page = showPage();
    EXPECT_FALSE(draft.showConfirmation());
    EXPECT_EQ(server->requestLog().size(), 1u);
}

TEST_F(FeedbackPageTest, TheHoverFollowsThePointerBetweenThumbnails)
{
    // The pointer enters "b" before the exit from "a" is reported. An exit clears the hover only
    // if it names the thumbnail that holds it, so the late exit from "a" leaves "b" hovered.
    page->hoverEntered(QStringLiteral("a"));
    page->hoverEntered(QStringLiteral("b"));
    page->hoverExited(QStringLiteral("a")); // leaving a thumbnail that no longer holds the hover
    EXPECT_EQ(page->hoveredAttachmentId(), QStringLiteral("b"));
    page->hoverExited(QStringLiteral("b"));
    EXPECT_TRUE(page->hoveredAttachmentId().isEmpty());
}

} // namespace
} // namespace korvel::test
