#include "device/storage/LeftoverSweep.h"

#include "core/Blocking.h"
#include "device/gate/TemporarySibling.h"
#include "device/storage/DeviceWriteGate.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace korvel {

namespace {

// The temporary names directly in one folder that keep is true for, as their bytes.
std::vector<QByteArray> leftoversIn(int folder, bool (*keep)(QStringView name))
{
    std::vector<QByteArray> names;
    const int listing = ::dup(folder);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        const QByteArray name(entry->d_name);
        if (keep(QFile::decodeName(name)))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

const QStringList& LeftoverSweep::mediaFolders()
{
    static const QStringList folders { QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("Ani_bg") };
    return folders;
}

LeftoverSweep::Outcome LeftoverSweep::run(const QString& root, DeviceWriteGate& gate)
{
    Outcome outcome;
    // Only this sweep may be in the bracket: a write of Korvel under way may own one of the names.
    const auto alone = [&gate, &outcome] {
        outcome.cutShort = gate.inFlight() != 1;
        return !outcome.cutShort;
    };
    const auto anyMediaFile = [](QStringView name) { return TemporarySibling::isOne(name); };
    const auto firmwareFile = [](QStringView name) { return TemporarySibling::isOneFor(name, rootFile); };
    struct Place {
        QString folder; // empty: the volume root
        bool (*keep)(QStringView);
    };
    QList<Place> places;
    for (const QString& folderName : mediaFolders())
        places.append({ folderName, +anyMediaFile });
    places.append({ QString(), +firmwareFile });
    gate.performWrite([&] {
        for (const Place& place : places) {
            if (!alone())
                return;
            const QString& folderName = place.folder;
            const QByteArray path = QFile::encodeName(folderName.isEmpty() ? root : root + u'/' + folderName);
            const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder < 0)
                continue;
            const std::vector<QByteArray> names = leftoversIn(folder, place.keep);
            // A write that began while the folder was read may have made one of these.
            if (!alone()) {
                ::close(folder);
                return;
            }
            for (const QByteArray& name : names) {
                struct stat st { };
                if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                    continue;
                if (::unlinkat(folder, name.constData(), 0) == 0)
                    outcome.removed << (folderName.isEmpty() ? QString() : folderName + u'/') + QFile::decodeName(name);
            }
            ::close(folder);
        }
    });
    return outcome;
}

QCoro::Task<LeftoverSweep::Outcome> LeftoverSweep::runInBackground(QString root, DeviceWriteGate& gate)
{
    // Not a coroutine itself: the work's closure owns the root for as long as the work runs.
    DeviceWriteGate* shared = &gate;
    return runBlocking([root = std::move(root), shared] { return run(root, *shared); });
}

} // namespace korvel
