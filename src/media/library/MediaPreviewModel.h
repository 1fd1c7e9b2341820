#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace korvel {

// The full-size picture viewer of a media page: which of the page's pictures shows, its counter,
// the previous and next rules, Edit for files still on the device, and the keys. The picture is
// read and decoded off the GUI thread; each load carries a generation number, so a load that a
// later step has overtaken never replaces the newer picture.
class MediaPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl initialURL READ initialURL WRITE setInitialURL NOTIFY inputsChanged)
    Q_PROPERTY(QList<QUrl> allFiles READ allFiles WRITE setAllFiles NOTIFY inputsChanged)
    Q_PROPERTY(QStringList editableNames READ editableNames WRITE setEditableNames NOTIFY inputsChanged)
    Q_PROPERTY(QUrl currentURL READ currentURL NOTIFY stateChanged)
    Q_PROPERTY(int position READ position NOTIFY stateChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY stateChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY stateChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY stateChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY stateChanged)
    Q_PROPERTY(bool showsEdit READ showsEdit NOTIFY stateChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // "image://korvel-edit/<id>" while a picture is loaded, else empty (the spinner shows).
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageChanged)

public:
    // Reads and decodes one picture; none when it cannot be read or decoded.
    using Loader = std::function<QCoro::Task<std::optional<QImage>>(QUrl)>;

    explicit MediaPreviewModel(QObject* parent = nullptr);
    ~MediaPreviewModel() override;

    // Shows `initialURL` among `allFiles`, offering Edit for the names in `editableNames`.
    void open(const QUrl& initialURL, const QList<QUrl>& allFiles, const QStringList& editableNames);
    // The viewer appears with the inputs it was given.
    Q_INVOKABLE void appear() { open(m_initialURL, m_inputFiles, m_inputNames); }
    QUrl initialURL() const { return m_initialURL; }
    void setInitialURL(const QUrl& url)
    {
        m_initialURL = url;
        Q_EMIT inputsChanged();
    }
    QList<QUrl> allFiles() const { return m_inputFiles; }
    void setAllFiles(const QList<QUrl>& files)
    {
        m_inputFiles = files;
        Q_EMIT inputsChanged();
    }
    QStringList editableNames() const { return m_inputNames; }
    void setEditableNames(const QStringList& names)
    {
        m_inputNames = names;
        Q_EMIT inputsChanged();
    }
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    QUrl currentURL() const { return m_currentURL; }
    // The index of the shown file among allFiles, 0 when it is not among them.
    int position() const;
    QString counterText() const;
    QString fileName() const;
    bool canGoPrevious() const;
    bool canGoNext() const;
    bool showsEdit() const;
    bool hasImage() const { return m_image.has_value(); }
    QImage image() const { return m_image.value_or(QImage()); }
    QUrl imageSource() const { return m_imageSource; }

    Q_INVOKABLE void previous() { step(-1); }
    Q_INVOKABLE void next() { step(+1); }
    Q_INVOKABLE void edit();
    Q_INVOKABLE void backdropClicked() { Q_EMIT closeRequested(); }
    Q_INVOKABLE void close() { Q_EMIT closeRequested(); }
    // Escape closes, Left and Right step; the three always count as handled, even when the step
    // goes nowhere.
    Q_INVOKABLE bool handleKey(int key);

    static QCoro::Task<std::optional<QImage>> readPicture(QUrl url);

Q_SIGNALS:
    void inputsChanged();
    void stateChanged();
    void imageChanged();
    void closeRequested();
    void editRequested(const QUrl& url);

private:
    void step(int by);
    void setImage(std::optional<QImage> image);
    void startLoad();
    static QCoro::Task<> load(QPointer<MediaPreviewModel> self, QUrl url, quint64 generation, Loader loader);

    QUrl m_initialURL;
    QList<QUrl> m_inputFiles;
    QStringList m_inputNames;
    QUrl m_currentURL;
    QList<QUrl> m_allFiles;
    QStringList m_editableNames;
    std::optional<QImage> m_image;
    QUrl m_imageSource;
    quint64 m_generation = 0;
    Loader m_loader;
};

} // namespace korvel
