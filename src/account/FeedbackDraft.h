#pragma once

#include "account/FeedbackAPIClient.h"
#include "account/FeedbackAttachment.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace korvel {

// The feedback the user is writing, kept by the page's host so that it survives switching pages,
// and the state of its sending: whether a send runs and the outcome not yet seen. A send that
// ends after the user left the page leaves its outcome here, and the page shows it when it is
// shown again. GUI thread only.
class FeedbackDraft : public QObject {
    Q_OBJECT
    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY attachmentsChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool showConfirmation READ showConfirmation NOTIFY showConfirmationChanged)
    Q_PROPERTY(bool hasSubmitError READ hasSubmitError NOTIFY submitErrorChanged)
    Q_PROPERTY(QString submitError READ submitErrorText NOTIFY submitErrorChanged)

public:
    enum class Type { suggestion, issue, other };
    Q_ENUM(Type)

    // Sends one submission; set by the host. Without it a send fails as the server would with no
    // address.
    using Sender = std::function<QCoro::Task<std::expected<FeedbackAPIClient::SubmitResult, RequestError>>(
        FeedbackAPIClient::Submission)>;

    explicit FeedbackDraft(QObject* parent = nullptr);

    // "suggestion", "issue" or "other", as sent.
    static QString rawValue(Type type);

    Type type() const { return m_type; }
    void setType(Type type);
    QString content() const { return m_content; }
    void setContent(const QString& content);
    const QList<FeedbackAttachment>& attachments() const { return m_attachments; }
    int attachmentCount() const { return int(m_attachments.size()); }
    void appendAttachment(FeedbackAttachment attachment);
    // Removes every attachment with this id.
    void removeAttachment(const QUuid& id);
    // Back to a fresh draft: a suggestion, no text, no images.
    void reset();

    Sender sender;

    bool isSubmitting() const { return m_isSubmitting; }
    bool showConfirmation() const { return m_showConfirmation; }
    const std::optional<QString>& submitError() const { return m_submitError; }
    bool hasSubmitError() const { return m_submitError.has_value(); }
    QString submitErrorText() const { return m_submitError.value_or(QString()); }

    void setSubmitting(bool submitting);
    void setShowConfirmation(bool shown);
    void setSubmitError(std::optional<QString> text);

Q_SIGNALS:
    void typeChanged();
    void contentChanged();
    void attachmentsChanged();
    void isSubmittingChanged();
    void showConfirmationChanged();
    void submitErrorChanged();

private:
    Type m_type = Type::suggestion;
    QString m_content;
    QList<FeedbackAttachment> m_attachments;
    bool m_isSubmitting = false;
    bool m_showConfirmation = false;
    std::optional<QString> m_submitError;
};

} // namespace korvel
