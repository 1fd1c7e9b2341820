#pragma once

#include <QList>
#include <QString>

namespace korvel {

// What the firmware service says about the language packs of a firmware version.

// One file of a version 1 pack.
struct LanguageFileInfo {
    qint64 id = 0;
    QString languageCode;
    QString filename;
    QString checksum; // byte sum of the file, hexadecimal

    friend bool operator==(const LanguageFileInfo&, const LanguageFileInfo&) = default;
};

// A version 1 pack: flat .bin language files in one archive.
struct LanguagePackInfo {
    qint64 id = 0;
    QString product;
    QString fwVersion;
    QList<LanguageFileInfo> files;

    friend bool operator==(const LanguagePackInfo&, const LanguagePackInfo&) = default;
};

// A version 2 pack: a folder tree in one archive of the given size and SHA-256 digest.
struct LanguagePackV2Info {
    qint64 id = 0;
    QString product;
    QString packVersion;
    qint64 size = 0;
    QString sha256; // hexadecimal, either case

    friend bool operator==(const LanguagePackV2Info&, const LanguagePackV2Info&) = default;
};

} // namespace korvel
