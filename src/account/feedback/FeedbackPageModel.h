#pragma once

#include "account/FeedbackAPIClient.h"
#include "account/FeedbackDraft.h"
#include "device/hid/HIDDeviceManager.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The decisions of the feedback page: the text limit, when Submit is enabled, which images are
// taken in, what is sent, and the notice and alert that follow. The draft and the state of a send
// belong to the host, so the page can be left and shown again without losing either.
class FeedbackPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(korvel::FeedbackDraft* draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(korvel::HIDDeviceManager* hidManager READ hidManager WRITE setHidManager NOTIFY hidManagerChanged)
    Q_PROPERTY(int contentLimit READ contentLimit WRITE setContentLimit NOTIFY limitsChanged)
    Q_PROPERTY(int maxImages READ maxImages WRITE setMaxImages NOTIFY limitsChanged)
    Q_PROPERTY(qint64 maxImageBytes READ maxImageBytes WRITE setMaxImageBytes NOTIFY limitsChanged)

    Q_PROPERTY(QString counterText READ counterText NOTIFY contentChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(bool canAddImage READ canAddImage NOTIFY attachmentsChanged)
    // One {type, title, selected} per feedback type, in chip order.
    Q_PROPERTY(QVariantList typeChips READ typeChips NOTIFY typeChanged)
    // One {id, thumbnail} per attachment, in the draft's order; thumbnail is an image address.
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY attachmentsChanged)
    Q_PROPERTY(QString hoveredAttachmentId READ hoveredAttachmentId NOTIFY hoveredAttachmentIdChanged)
    Q_PROPERTY(bool isTakingIn READ isTakingIn NOTIFY isTakingInChanged)
    // Where the image picker opens: the user's Pictures folder, else the home folder.
    Q_PROPERTY(QUrl pickerFolder READ pickerFolder CONSTANT)

public:
    static constexpr int defaultContentLimit = 1000;
    static constexpr int defaultMaxImages = 2;
    static constexpr qint64 defaultMaxImageBytes = 5 * 1024 * 1024;
    static constexpr const char* deviceName = "QRT4410";

    explicit FeedbackPageModel(QObject* parent = nullptr);

    // The page's heading, as the dashboard's table of pages has it.
    static QString title();

    FeedbackDraft* draft() const { return m_draft; }
    void setDraft(FeedbackDraft* draft);
    HIDDeviceManager* hidManager() const { return m_hid; }
    void setHidManager(HIDDeviceManager* hid);
    int contentLimit() const { return m_contentLimit; }
    void setContentLimit(int limit);
    int maxImages() const { return m_maxImages; }
    void setMaxImages(int count);
    qint64 maxImageBytes() const { return m_maxImageBytes; }
    void setMaxImageBytes(qint64 bytes);

    QString counterText() const;
    bool canSubmit() const;
    bool canAddImage() const;
    QVariantList typeChips() const;
    QVariantList attachments() const;
    QString hoveredAttachmentId() const { return m_hovered; }
    static QUrl pickerFolder();

    // The user's edit: the draft takes the text cut to the limit, which is returned for the
    // editor to show.
    Q_INVOKABLE QString editContent(const QString& text);
    Q_INVOKABLE void chooseType(int type);
    // The picker's choice, in its order.
    Q_INVOKABLE void addFiles(const QList<QUrl>& files);
    Q_INVOKABLE void removeAttachment(const QString& id);
    Q_INVOKABLE void hoverEntered(const QString& id);
    Q_INVOKABLE void hoverExited(const QString& id);
    Q_INVOKABLE void submit();
    // The success notice's Confirm: the notice goes and the draft starts afresh.
    Q_INVOKABLE void confirmNotice();
    // The alert's OK.
    Q_INVOKABLE void dismissError();

    // What Submit sends now.
    FeedbackAPIClient::Submission submission() const;
    // Picked files are still being read or re-encoded.
    bool isTakingIn() const { return m_intakesRunning > 0; }

    // The number of user-perceived characters (grapheme clusters), and text cut to its first
    // limit of them.
    static int characterCount(const QString& text);
    static QString limitedText(const QString& text, int limit);

Q_SIGNALS:
    void draftChanged();
    void hidManagerChanged();
    void limitsChanged();
    void contentChanged();
    void canSubmitChanged();
    void attachmentsChanged();
    void typeChanged();
    void hoveredAttachmentIdChanged();
    void isTakingInChanged();

private:
    static QCoro::Task<> takeIn(QPointer<FeedbackPageModel> self, QPointer<FeedbackDraft> draft, QStringList paths,
        int maxImages, qint64 maxImageBytes);
    static QCoro::Task<> send(QPointer<FeedbackDraft> draft, FeedbackAPIClient::Submission submission);

    QPointer<FeedbackDraft> m_draft;
    QPointer<HIDDeviceManager> m_hid;
    int m_contentLimit = defaultContentLimit;
    int m_maxImages = defaultMaxImages;
    qint64 m_maxImageBytes = defaultMaxImageBytes;
    QString m_hovered;
    int m_intakesRunning = 0;
};

} // namespace korvel
