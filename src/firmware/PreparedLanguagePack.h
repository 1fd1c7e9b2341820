#pragma once

#include <QString>

#include <optional>

namespace korvel {

// A language pack that was downloaded, checked and unpacked into a working folder, ready to be
// written onto the device. Its owner calls cleanup() on every way out.
struct PreparedLanguagePack {
    enum class Format { v1, v2 };

    Format format = Format::v2;
    QString directory; // the working folder it was unpacked into
    std::optional<QString> zipPath; // the downloaded archive

    // Removes the archive and the working folder with everything in it. Never fails, and may be
    // called any number of times; links inside are removed, never followed.
    void cleanup() const;

    friend bool operator==(const PreparedLanguagePack&, const PreparedLanguagePack&) = default;
};

} // namespace korvel
