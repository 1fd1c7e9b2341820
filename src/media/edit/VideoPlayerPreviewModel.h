/*
 * Declares the state a preview view binds to and the calls it makes back. Writable inputs notify
 * through inputsChanged, values the model works out notify through stateChanged, and closing and
 * editing are only announced by signals, for a listener to carry out. Whether the video is playing
 * is read from the controller, as no property here repeats it.
 */
#pragma once

#include "media/edit/VideoPlayerController.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The full-window video preview's state: which of the page's files plays, the scrubber, the
// previous/next and Edit rules, and the keys. The view only lays these out.
class VideoPlayerPreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY inputsChanged)
    Q_PROPERTY(QList<QUrl> allFiles READ allFiles WRITE setAllFiles NOTIFY inputsChanged)
    Q_PROPERTY(QStringList editableNames READ editableNames WRITE setEditableNames NOTIFY inputsChanged)
    // Whether the page offers editing at all (it gave an edit action).
    Q_PROPERTY(bool editEnabled READ editEnabled WRITE setEditEnabled NOTIFY inputsChanged)
    Q_PROPERTY(VideoPlayerController* controller READ controller CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY stateChanged)
    Q_PROPERTY(bool isScrubbing READ isScrubbing NOTIFY stateChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY stateChanged)
    Q_PROPERTY(bool showsEdit READ showsEdit NOTIFY stateChanged)
    Q_PROPERTY(bool canGoPrevious READ canGoPrevious NOTIFY stateChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY stateChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY stateChanged)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY stateChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY stateChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY stateChanged)
public:
    explicit VideoPlayerPreviewModel(QObject* parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    QList<QUrl> allFiles() const { return m_allFiles; }
    void setAllFiles(const QList<QUrl>& files);
    QStringList editableNames() const { return m_editableNames; }
    void setEditableNames(const QStringList& names);
    bool editEnabled() const { return m_editEnabled; }
    void setEditEnabled(bool enabled);

    VideoPlayerController* controller() const { return m_controller; }
    int currentIndex() const { return m_currentIndex; }
    bool isScrubbing() const { return m_isScrubbing; }
    QString fileName() const;
    bool showsEdit() const;
    bool canGoPrevious() const { return m_currentIndex > 0; }
    // size() is signed, so an empty list gives 0 < -1, which is false; with three files, index 2
    // gives 2 < 2, false as well.
    bool canGoNext() const { return m_currentIndex < m_allFiles.size() - 1; }
    double sliderValue() const;
    double sliderMaximum() const;
    QString elapsedText() const;
    QString durationText() const;

    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void selectFile(int index);
    // At index 0 this asks for -1, which selectFile() ignores.
    Q_INVOKABLE void previous() { selectFile(m_currentIndex - 1); }
    Q_INVOKABLE void next() { selectFile(m_currentIndex + 1); }
    Q_INVOKABLE void scrubMoved(double value);
    Q_INVOKABLE void scrubEnded();
    Q_INVOKABLE void edit();
    // Escape closes and Space toggles playback; returns whether the key was handled.
    Q_INVOKABLE bool handleKey(int key);

Q_SIGNALS:
    void inputsChanged();
    void stateChanged();
    void closeRequested();
    void editRequested(const QUrl& url);

private:
    // Needed before indexing: the index stays 0 for an empty list, and setAllFiles() can bring in
    // a shorter list without moving it.
    bool indexInside() const { return m_currentIndex >= 0 && m_currentIndex < m_allFiles.size(); }

    // Created in the constructor as a QObject child, so the parent deletes it; the pointer never
    // changes, as the CONSTANT property requires.
    VideoPlayerController* m_controller;
    // The file appear() starts with; selectFile() leaves it unchanged.
    QUrl m_url;
    QList<QUrl> m_allFiles;
    QStringList m_editableNames;
    bool m_editEnabled = false;
    int m_currentIndex = 0;
    bool m_isScrubbing = false;
    // In seconds; counts only while m_isScrubbing is true.
    double m_scrubValue = 0;
};

} // namespace korvel
