/*
 * Holds the draft and its sending state, and signals real changes only. The setters compare first,
 * then store, then emit, so a handler that reads back sees the new value and setting the same
 * value again can't start a loop. Nothing here sends; the sending state is whatever the callers
 * set.
 */
#include "account/FeedbackDraft.h"

namespace korvel {

FeedbackDraft::FeedbackDraft(QObject* parent)
    : QObject(parent)
{
}

QString FeedbackDraft::rawValue(Type type)
{
    switch (type) {
    case Type::suggestion:
        return QStringLiteral("suggestion");
    case Type::issue:
        return QStringLiteral("issue");
    case Type::other:
        return QStringLiteral("other");
    }
    return {};
}

void FeedbackDraft::setType(Type type)
{
    if (type == m_type)
        return;
    m_type = type;
    Q_EMIT typeChanged();
}

void FeedbackDraft::setContent(const QString& content)
{
    if (content == m_content)
        return;
    m_content = content;
    Q_EMIT contentChanged();
}

void FeedbackDraft::appendAttachment(FeedbackAttachment attachment)
{
    m_attachments.append(std::move(attachment));
    Q_EMIT attachmentsChanged();
}

void FeedbackDraft::removeAttachment(const QUuid& id)
{
    // One signal however many entries go, and none for an unknown id.
    if (m_attachments.removeIf([&id](const FeedbackAttachment& a) { return a.id == id; }) > 0)
        Q_EMIT attachmentsChanged();
}

// Leaves the sending flag, the confirmation and the error as they are. On a fresh draft it emits
// nothing.
void FeedbackDraft::reset()
{
    setType(Type::suggestion);
    setContent({});
    if (!m_attachments.isEmpty()) {
        m_attachments.clear();
        Q_EMIT attachmentsChanged();
    }
}

void FeedbackDraft::setSubmitting(bool submitting)
{
    if (submitting == m_isSubmitting)
        return;
    m_isSubmitting = submitting;
    Q_EMIT isSubmittingChanged();
}

void FeedbackDraft::setShowConfirmation(bool shown)
{
    if (shown == m_showConfirmation)
        return;
    m_showConfirmation = shown;
    Q_EMIT showConfirmationChanged();
}

void FeedbackDraft::setSubmitError(std::optional<QString> text)
{
    // No text and an empty text differ here: setting an empty string over none signals, and
    // hasSubmitError turns true.
    if (text == m_submitError)
        return;
    m_submitError = std::move(text);
    Q_EMIT submitErrorChanged();
}

} // namespace korvel
