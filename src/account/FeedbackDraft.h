#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace korvel {

// The feedback the user is writing; it outlives page switches and is reset after a successful
// send. Until the feedback page is built this stands in for it with the fresh draft's values.
class FeedbackDraft : public QObject {
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QStringList attachments READ attachments NOTIFY changed)

public:
    enum class Kind { suggestion };
    Q_ENUM(Kind)

    explicit FeedbackDraft(QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString text() const { return m_text; }
    void setText(const QString& text);
    // Paths of the attached images.
    QStringList attachments() const { return m_attachments; }

Q_SIGNALS:
    void changed();

private:
    Kind m_kind = Kind::suggestion;
    QString m_text;
    QStringList m_attachments;
};

} // namespace korvel
