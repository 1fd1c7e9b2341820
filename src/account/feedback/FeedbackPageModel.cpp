/*
 * Presents a feedback draft to the page that edits it and sends it off. The text, type,
 * attachments and submission state live in the draft, so a page can be given another one at any
 * time; the model relays the draft's signals as its own and derives counters, chips and thumbnails
 * on request. Edits pass through the limits set here before they reach the draft. Taking in images
 * and sending are coroutines that run on unawaited, holding guarded pointers because the page or
 * the draft may go away meanwhile.
 */
#include "account/feedback/FeedbackPageModel.h"

#include "account/FeedbackImageIntake.h"
#include "device/hid/HIDDeviceManager.h"
#include "net/ServerConnection.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

namespace korvel {

// Looked up in the SidebarItem context; tr() would search this class's own context instead.
QString FeedbackPageModel::title()
{
    return QCoreApplication::translate("SidebarItem", "Feedback");
}

QUrl FeedbackPageModel::pickerFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

namespace {

// Encodes the thumbnail in memory as a data URL, so the page can show it without a file. The
// encoding is repeated on each call of attachments().
QString thumbnailAddress(const QImage& thumbnail)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    thumbnail.save(&buffer, "JPEG", 85);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace

FeedbackPageModel::FeedbackPageModel(QObject* parent)
    : QObject(parent)
{
}

void FeedbackPageModel::setDraft(FeedbackDraft* draft)
{
    if (draft == m_draft)
        return;
    // Removes just the connections that lead to this model; without this, changes in the old draft
    // would still be announced as the page's own.
    if (m_draft)
        disconnect(m_draft, nullptr, this, nullptr);
    m_draft = draft;
    if (draft) {
        connect(draft, &FeedbackDraft::contentChanged, this, [this] {
            Q_EMIT contentChanged();
            Q_EMIT canSubmitChanged();
        });
        connect(draft, &FeedbackDraft::isSubmittingChanged, this, &FeedbackPageModel::canSubmitChanged);
        connect(draft, &FeedbackDraft::typeChanged, this, &FeedbackPageModel::typeChanged);
        connect(draft, &FeedbackDraft::attachmentsChanged, this, &FeedbackPageModel::attachmentsChanged);
    }
    // Everything derived from the draft may differ now, also when the new draft is null, so each
    // relayed signal is sent once.
    Q_EMIT draftChanged();
    Q_EMIT contentChanged();
    Q_EMIT canSubmitChanged();
    Q_EMIT typeChanged();
    Q_EMIT attachmentsChanged();
}

void FeedbackPageModel::setHidManager(HIDDeviceManager* hid)
{
    if (hid == m_hid)
        return;
    m_hid = hid;
    Q_EMIT hidManagerChanged();
}

// The counter shows the limit, hence contentChanged. Text already in the draft is not shortened
// here; a lower limit takes effect with the next editContent().
void FeedbackPageModel::setContentLimit(int limit)
{
    m_contentLimit = limit;
    Q_EMIT limitsChanged();
    Q_EMIT contentChanged();
}

void FeedbackPageModel::setMaxImages(int count)
{
    m_maxImages = count;
    Q_EMIT limitsChanged();
    Q_EMIT attachmentsChanged();
}

void FeedbackPageModel::setMaxImageBytes(qint64 bytes)
{
    m_maxImageBytes = bytes;
    Q_EMIT limitsChanged();
}

// Counts graphemes, not UTF-16 units: an "e" followed by a combining accent is two units but
// counts as 1. Empty text gives 0.
int FeedbackPageModel::characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Cuts after whole graphemes, so a combined character is never split. With limit 3, "abcd"
// advances end to 3, finds one more boundary and returns "abc"; "abc" finds none and comes back
// unchanged. A limit of zero or less empties the text.
QString FeedbackPageModel::limitedText(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        end = next;
        ++count;
    }
    return finder.toNextBoundary() == -1 ? text : text.left(end);
}

QString FeedbackPageModel::counterText() const
{
    const int count = m_draft ? characterCount(m_draft->content()) : 0;
    return QStringLiteral("%1/%2").arg(count).arg(m_contentLimit);
}

bool FeedbackPageModel::canSubmit() const
{
    return m_draft && !m_draft->isSubmitting() && !m_draft->content().trimmed().isEmpty();
}

bool FeedbackPageModel::canAddImage() const
{
    return m_draft && m_draft->attachmentCount() < m_maxImages;
}

QVariantList FeedbackPageModel::typeChips() const
{
    const auto chip = [this](FeedbackDraft::Type type, const QString& title) {
        return QVariantMap { { QStringLiteral("type"), int(type) }, { QStringLiteral("title"), title },
            { QStringLiteral("selected"), m_draft && m_draft->type() == type } };
    };
    return { chip(FeedbackDraft::Type::suggestion, tr("Suggestions")), chip(FeedbackDraft::Type::issue, tr("Issues")),
        chip(FeedbackDraft::Type::other, tr("Others")) };
}

QVariantList FeedbackPageModel::attachments() const
{
    QVariantList list;
    if (!m_draft)
        return list;
    for (const FeedbackAttachment& attachment : m_draft->attachments()) {
        list.append(QVariantMap { { QStringLiteral("id"), attachment.id.toString(QUuid::WithoutBraces) },
            { QStringLiteral("thumbnail"), thumbnailAddress(attachment.thumbnail) } });
    }
    return list;
}

// Returns the text as cut, even without a draft, so the caller can tell when its input was
// shortened.
QString FeedbackPageModel::editContent(const QString& text)
{
    const QString limited = limitedText(text, m_contentLimit);
    if (m_draft)
        m_draft->setContent(limited);
    return limited;
}

void FeedbackPageModel::chooseType(int type)
{
    // The number comes from outside, so it is checked before the cast. The check relies on
    // suggestion and other being the lowest and highest types.
    if (m_draft && type >= int(FeedbackDraft::Type::suggestion) && type <= int(FeedbackDraft::Type::other))
        m_draft->setType(FeedbackDraft::Type(type));
}

void FeedbackPageModel::addFiles(const QList<QUrl>& files)
{
    if (!m_draft)
        return;
    QStringList paths;
    for (const QUrl& url : files) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    takeIn(this, m_draft, std::move(paths), m_maxImages, m_maxImageBytes);
}

QCoro::Task<> FeedbackPageModel::takeIn(QPointer<FeedbackPageModel> self, QPointer<FeedbackDraft> draft,
    QStringList paths, int maxImages, qint64 maxImageBytes)
{
    // Counts overlapping intakes so that the signal marks only the first start and the last end:
    // for two at once the count goes 0, 1, 2, 1, 0 and the signal is sent twice.
    if (self && self->m_intakesRunning++ == 0)
        Q_EMIT self->isTakingInChanged();
    auto intake = FeedbackImageIntake::addFiles(std::move(draft), std::move(paths), maxImages, maxImageBytes);
    co_await std::move(intake);
    if (self && --self->m_intakesRunning == 0)
        Q_EMIT self->isTakingInChanged();
}

void FeedbackPageModel::removeAttachment(const QString& id)
{
    if (m_draft)
        m_draft->removeAttachment(QUuid::fromString(id));
}

void FeedbackPageModel::hoverEntered(const QString& id)
{
    if (id == m_hovered)
        return;
    m_hovered = id;
    Q_EMIT hoveredAttachmentIdChanged();
}

void FeedbackPageModel::hoverExited(const QString& id)
{
    // The pointer may already be over the next thumbnail, which has taken the hover.
    if (id != m_hovered)
        return;
    m_hovered.clear();
    Q_EMIT hoveredAttachmentIdChanged();
}

// Copies the draft's present state, so edits made while the request is under way do not change
// what is sent. The device fields stay unset without a HID manager.
FeedbackAPIClient::Submission FeedbackPageModel::submission() const
{
    FeedbackAPIClient::Submission submission;
    if (!m_draft)
        return submission;
    submission.type = FeedbackDraft::rawValue(m_draft->type());
    submission.content = m_draft->content().trimmed();
    submission.deviceName = QLatin1StringView(deviceName);
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        submission.appVersion = version;
    submission.osVersion = computerOsText();
    if (m_hid) {
        submission.deviceSerialNumber = m_hid->serialNumber();
        submission.deviceFirmwareVersion = m_hid->firmwareVersion();
    }
    for (const FeedbackAttachment& attachment : m_draft->attachments())
        submission.images.append({ attachment.data, attachment.filename, attachment.mimeType });
    return submission;
}

void FeedbackPageModel::submit()
{
    // Also stops a second submission: send() marks the draft as submitting before it first
    // suspends, so a repeated call ends here.
    if (!canSubmit())
        return;
    send(m_draft, submission());
}

QCoro::Task<> FeedbackPageModel::send(QPointer<FeedbackDraft> draft, FeedbackAPIClient::Submission submission)
{
    // The draft must not be null here, which canSubmit() has ensured; only after the wait can it
    // have gone.
    draft->setSubmitting(true);
    // The result when the draft has no sender: the submission then ends with an error instead of
    // staying under way.
    std::expected<FeedbackAPIClient::SubmitResult, RequestError> result
        = std::unexpected(RequestError(APIError::invalidResponse()));
    if (draft->sender) {
        auto sending = draft->sender(std::move(submission));
        result = co_await std::move(sending);
    }
    // The outcome stays with the draft: a page shown later shows it.
    if (!draft)
        co_return;
    if (result)
        draft->setShowConfirmation(true);
    else
        draft->setSubmitError(result.error().description());
    // Cleared last, so that whoever reacts to the end of the submission already finds its outcome
    // in the draft.
    draft->setSubmitting(false);
}

// The draft is reset only once the user confirms the success.
void FeedbackPageModel::confirmNotice()
{
    if (!m_draft)
        return;
    m_draft->setShowConfirmation(false);
    m_draft->reset();
}

// Clears the error alone; text and attachments stay, so the same draft can be submitted again.
void FeedbackPageModel::dismissError()
{
    if (m_draft)
        m_draft->setSubmitError(std::nullopt);
}

} // namespace korvel
