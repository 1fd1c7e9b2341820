#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvel::settingsFiles {

// The files Korvel's own settings (QSettings of the organisation and application "korvel") are
// read from in the user's scope, most specific first: `korvel/korvel.conf` in the user's
// configuration folder, and the organisation's `korvel.conf` beside that folder.
QStringList userFiles();

// QSettings reads a settings file whole, and holds what it parsed besides: no settings Korvel
// writes come near this size.
constexpr qint64 maxFileBytes = qint64(16) << 20;

// A settings file that is not read, and why ("it is not a regular file").
struct UnusableFile {
    QString path;
    QString reason;
    friend bool operator==(const UnusableFile&, const UnusableFile&) = default;
};

// The first of userFiles() that exists and is not a regular file (a link counts as what it
// names), or is larger than maxFileBytes; none when each is missing or a regular file of a size
// settings can have.
std::optional<UnusableFile> firstUnusableFile();

// Reads the settings only from regular files of a size settings can have. QSettings opens its
// files as it finds them, on the GUI thread, and reads them whole: a FIFO there would block the
// first read for good, a device be read without end, a file of gigabytes take as much memory.
// When firstUnusableFile() names one, the log says so and this run's settings are kept in the
// folder `privateFolder` gives instead, empty at first, so the run starts on the defaults and
// never opens that file; when it gives none, they are kept nowhere. Call before the first
// QSettings is made. True when the settings were moved.
bool keepToRegularFiles(const std::function<std::optional<QString>()>& privateFolder);

} // namespace korvel::settingsFiles
