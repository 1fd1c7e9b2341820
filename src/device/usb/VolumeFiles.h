#pragma once

#include <QString>

namespace korvel {

// The file-system side of a volume probe, shared by the backends. Blocking; any thread.
class VolumeFiles {
public:
    // Opens and closes the directory: 0, or the errno of the failure.
    static int probeDirectory(const QString& path);
    // Creates folder/name empty unless something of that name exists: 0, or the errno.
    static int createEmptyFileIfMissing(const QString& folder, const QString& name);
};

} // namespace korvel
