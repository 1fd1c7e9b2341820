/*
 * Carries one failure as a code plus a detail text, and turns the pair into a line for the user.
 * The static functions pair each code with its detail, and description() later picks the prefix
 * from the code, so the detail passed in should not repeat it.
 */
#pragma once

#include <QString>

namespace korvel::citydb {

// Why the city database could not be built from its sources. Every failure stops the build with
// its description; nothing half-written is left behind.
struct CityDataError {
    enum class Code {
        unreadableFile,
        malformedCatalogue,
        malformedRecord,
        malformedZoneTable,
        duplicateCity,
        databaseFailed
    };
    Code code = Code::unreadableFile;
    QString message; // what and where

    static CityDataError unreadableFile(const QString& path, const QString& why)
    {
        // Both arguments go in with one arg() call, so a path that itself contains "%2" is left as
        // it is.
        return { Code::unreadableFile, QStringLiteral("%1: %2").arg(path, why) };
    }
    static CityDataError malformedCatalogue(const QString& what) { return { Code::malformedCatalogue, what }; }
    static CityDataError malformedRecord(const QString& what) { return { Code::malformedRecord, what }; }
    static CityDataError malformedZoneTable(const QString& what) { return { Code::malformedZoneTable, what }; }
    static CityDataError duplicateCity(const QString& what) { return { Code::duplicateCity, what }; }
    static CityDataError databaseFailed(const QString& what) { return { Code::databaseFailed, what }; }

    QString description() const
    {
        // There is no default case, so a compiler can warn when a new code has no prefix here. A
        // value outside the enumeration falls through to the bare message.
        switch (code) {
        case Code::unreadableFile:
            return QStringLiteral("cannot read ") + message;
        case Code::malformedCatalogue:
            return QStringLiteral("malformed name catalogue: ") + message;
        case Code::malformedRecord:
            return QStringLiteral("malformed city record: ") + message;
        case Code::malformedZoneTable:
            return QStringLiteral("malformed zone table: ") + message;
        case Code::duplicateCity:
            return QStringLiteral("duplicate city: ") + message;
        case Code::databaseFailed:
            return QStringLiteral("cannot write the database: ") + message;
        }
        return message;
    }

    // Two errors are equal only if both code and message match.
    friend bool operator==(const CityDataError&, const CityDataError&) = default;
};

} // namespace korvel::citydb
