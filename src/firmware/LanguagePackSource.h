#pragma once

#include "firmware/LanguagePackInfo.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <functional>

namespace korvel {

// Why a lookup or download of a language pack failed, in the words of whoever failed.
struct LanguagePackSourceError {
    QString message;
    // A version 2 archive served longer than its listed size: the bytes the server announced, or had
    // sent when the download was cut off at the listed size; -1 otherwise.
    qint64 servedBytes = -1;

    QString description() const { return message; }

    friend bool operator==(const LanguagePackSourceError&, const LanguagePackSourceError&) = default;
};

// Where language packs come from: the firmware service in the application; local archives in
// tests and benchmarks. Called on the GUI thread.
class LanguagePackSource {
public:
    // Fraction of the archive received so far (0 to 1), from whichever thread receives it.
    using Progress = std::function<void(double)>;

    virtual ~LanguagePackSource() = default;

    virtual QCoro::Task<std::expected<LanguagePackInfo, LanguagePackSourceError>> languagePack(
        QString product, QString fwVersion)
        = 0;
    virtual QCoro::Task<std::expected<LanguagePackV2Info, LanguagePackSourceError>> languagePackV2(
        QString product, QString fwVersion)
        = 0;
    // Each download returns the path of the archive, which then belongs to the caller. A version 2
    // archive is taken only up to the size its lookup listed (0 or less: none listed); one served
    // longer fails with the error's servedBytes set.
    virtual QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloadLanguagePack(
        qint64 id, Progress progress)
        = 0;
    virtual QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloadLanguagePackV2(
        qint64 id, qint64 listedSize, Progress progress)
        = 0;
};

} // namespace korvel
