#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace korvel {

// The hidden name under which Korvel writes a file onto the device volume before renaming it over
// its destination: ".<name>.<token in lower-case hex>.tmp", in the destination's folder. A crash,
// a kill or the device pulled out during the write leaves that name behind; the leftover sweep
// recognises exactly these names and no others.
class TemporarySibling {
public:
    // The name for a file named fileName; token makes it unique (a random number).
    static QString name(const QString& fileName, std::uint64_t token);
    // Whether fileName is a name that name() makes.
    static bool isOne(QStringView fileName);
    // Whether fileName is a name that name() makes for a file named original.
    static bool isOneFor(QStringView fileName, QStringView original);
};

} // namespace korvel
