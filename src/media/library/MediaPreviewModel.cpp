/*
 * Drives the picture viewer: open() and step() choose the current file, clear the old picture and
 * start a load. The load runs as a coroutine that reads and decodes on another thread, then hands
 * the result to setImage(). That publishes the picture to EditImageProvider and keeps the URL by
 * which it can be withdrawn. File changes are announced by stateChanged and picture changes by
 * imageChanged.
 */
#include "media/library/MediaPreviewModel.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "media/edit/EditImageProvider.h"
#include "media/image/PictureDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>

namespace korvel {

MediaPreviewModel::MediaPreviewModel(QObject* parent)
    : QObject(parent)
    , m_loader(&MediaPreviewModel::readPicture)
{
}

MediaPreviewModel::~MediaPreviewModel()
{
    // The provider's entry would otherwise outlive the model that published it.
    if (!m_imageSource.isEmpty())
        EditImageProvider::withdraw(m_imageSource);
}

void MediaPreviewModel::open(const QUrl& initialURL, const QList<QUrl>& allFiles, const QStringList& editableNames)
{
    m_allFiles = allFiles;
    m_editableNames = editableNames;
    m_currentURL = initialURL;
    // Without a QML engine the provider is not installed, but loading still works.
    if (QQmlEngine* engine = qmlEngine(this))
        EditImageProvider::installOn(engine);
    setImage(std::nullopt);
    Q_EMIT stateChanged();
    startLoad();
}

int MediaPreviewModel::position() const
{
    const qsizetype i = m_allFiles.indexOf(m_currentURL);
    return i < 0 ? 0 : int(i);
}

QString MediaPreviewModel::counterText() const
{
    return QCoreApplication::translate("MediaPreviewView", "%1 of %2").arg(position() + 1).arg(m_allFiles.size());
}

QString MediaPreviewModel::fileName() const
{
    return files::shownName(QFileInfo(m_currentURL.path()).fileName());
}

bool MediaPreviewModel::canGoPrevious() const
{
    return position() >= 1 && m_allFiles.contains(m_currentURL);
}

bool MediaPreviewModel::canGoNext() const
{
    // size() is signed, so an empty list compares 0 < -1 and gives false.
    return position() < m_allFiles.size() - 1;
}

bool MediaPreviewModel::showsEdit() const
{
    return m_editableNames.contains(fileName());
}

void MediaPreviewModel::edit()
{
    if (showsEdit())
        Q_EMIT editRequested(m_currentURL);
}

bool MediaPreviewModel::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        Q_EMIT closeRequested();
        return true;
    case Qt::Key_Left:
        step(-1);
        return true;
    case Qt::Key_Right:
        step(+1);
        return true;
    default:
        return false;
    }
}

void MediaPreviewModel::step(int by)
{
    const int target = position() + by;
    // With three files, a step of +1 from index 2 gives 3 and changes nothing, not even the
    // running load.
    if (target < 0 || target >= m_allFiles.size())
        return;
    // Cleared before the file changes, so the old picture never stands under the new name.
    setImage(std::nullopt);
    m_currentURL = m_allFiles[target];
    Q_EMIT stateChanged();
    startLoad();
}

void MediaPreviewModel::setImage(std::optional<QImage> image)
{
    // Each published picture is withdrawn before the next takes its place, so the model holds at
    // most one.
    if (!m_imageSource.isEmpty())
        EditImageProvider::withdraw(m_imageSource);
    m_imageSource = image ? EditImageProvider::publish(*image) : QUrl();
    m_image = std::move(image);
    Q_EMIT imageChanged();
}

void MediaPreviewModel::startLoad()
{
    // Raising the number outdates every earlier load: if load 1 ends after load 2 began, 1 no
    // longer matches and its picture is dropped.
    load(this, m_currentURL, ++m_generation, m_loader);
}

// Static, with its arguments by value, because the coroutine can outlive the model; self then
// turns null, and the loader copy stays valid even if setLoader() replaces the original.
QCoro::Task<> MediaPreviewModel::load(QPointer<MediaPreviewModel> self, QUrl url, quint64 generation, Loader loader)
{
    auto pending = loader(url);
    std::optional<QImage> picture = co_await std::move(pending);
    // Closed, or moved on to another picture meanwhile: this result belongs to nothing shown.
    if (!self || generation != self->m_generation)
        co_return;
    // A picture that cannot be read or decoded keeps the spinner.
    if (picture && !picture->isNull())
        self->setImage(std::move(picture));
}

QCoro::Task<std::optional<QImage>> MediaPreviewModel::readPicture(QUrl url)
{
    // Captures just the path, so the work on the other thread touches no member of the model.
    auto read = [path = url.toLocalFile()]() -> std::optional<QImage> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        // readAll() also returns nothing on a read error, so both cases count as unreadable.
        if (bytes.isEmpty())
            return std::nullopt;
        auto decoded = decodePicture(bytes);
        if (!decoded)
            return std::nullopt;
        return decoded->bitmap;
    };
    co_return co_await runBlocking(std::move(read));
}

} // namespace korvel
