#include "account/FeedbackDraft.h"

namespace korvel {

FeedbackDraft::FeedbackDraft(QObject* parent)
    : QObject(parent)
{
}

void FeedbackDraft::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT changed();
}

void FeedbackDraft::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

} // namespace korvel
