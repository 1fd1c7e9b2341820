#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace korvel {

class PrivateWorkFolder;

// Where dropped items that carry only data (a picture dragged from a web browser, a movie from
// another program) are kept as files for the intake: "DroppedMedia/<UUID>/<name>" inside the run's
// private work folder. The name comes from one policy, so that whatever the drag calls its data
// the file stays inside its own folder. Blocking; safe on any thread.
class DroppedMediaStore {
public:
    explicit DroppedMediaStore(PrivateWorkFolder* workFolder)
        : m_workFolder(workFolder)
    {
    }

    // Removes "DroppedMedia" with everything in it; links in it are removed, never followed.
    // Errors are ignored.
    void clear() const;

    // Writes `data` into a new "DroppedMedia/<UUID>/" under a name made from `suggestedName` (only
    // its last component, FAT-safe, cut to length) with the extension of `mimeType`, or
    // "dropped.<extension>" when the suggestion leaves nothing. Returns the file's path, or a text
    // for the log.
    std::expected<QString, QString> store(
        const QByteArray& data, const QString& mimeType, const QString& suggestedName) const;

    // The file name store() gives data of this type and suggestion.
    static QString fileNameFor(const QString& mimeType, const QString& suggestedName);

    static constexpr const char* folderName = "DroppedMedia";

private:
    PrivateWorkFolder* m_workFolder;
};

} // namespace korvel
