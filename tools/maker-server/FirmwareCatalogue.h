#pragma once

#include "firmware/FirmwareHeaderKey.h"
#include "firmware/LanguagePackInfo.h"
#include "firmware/testing/HostileArchives.h"
#include "firmware/testing/LanguagePackFixtures.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace korvel::maker {

// A file that the firmware service hands out, with the validators of its current version.
struct CatalogueFile {
    std::shared_ptr<const QByteArray> bytes;
    std::string etag; // strong, quoted
    std::string lastModified; // HTTP date
};

// The firmware service's catalogue: firmware files, language packs of both formats and recovery
// data, all generated as the maker builds them (headers encrypted with the catalogue's key, byte
// sums, pack archives and their digests). Safe across threads.
class FirmwareCatalogue {
public:
    static constexpr const char* product = "QRT4410";

    explicit FirmwareCatalogue(FirmwareHeaderKey key = fixtures::testHeaderKey());

    // Firmware `version` (at most six characters, as the header holds it) with a body of bodySize
    // pseudo-random bytes; listed with its byte sum unless withChecksum is false. Returns its id.
    qint64 addFirmware(
        const QString& version, qint64 bodySize, bool withChecksum = true, const QString& description = {});
    // Firmware `version` served as exactly these bytes, listed with this checksum.
    qint64 addFirmwareFile(const QString& version, QByteArray bytes, std::optional<QString> checksum);
    // Every firmware file on offer gets one body byte changed while its listed checksum stays: the
    // download arrives whole but fails its byte sum.
    void corruptFirmwareFiles();
    // A version 1 pack for fwVersion: each (language code, body) becomes "<code>.bin" in the
    // container format, listed with its byte sum.
    qint64 addLanguagePack(const QString& fwVersion, const QList<std::pair<QString, QByteArray>>& languages);
    // A version 2 pack for fwVersion: these files in one archive, listed with its size and SHA-256.
    qint64 addLanguagePackV2(
        const QString& fwVersion, const QString& packVersion, const QList<fixtures::PackFile>& files);
    // A pack described by info (whatever it says; its id is the catalogue's) and served as zip.
    // Lookups answer with the pack added last for a firmware version.
    qint64 addLanguagePack(const QString& fwVersion, LanguagePackInfo info, QByteArray zip);
    qint64 addLanguagePackV2(const QString& fwVersion, LanguagePackV2Info info, QByteArray zip);

    // Packs that preparation must refuse (or, for the upper-case digest, accept), for fwVersion.
    enum class PackFault {
        sizeOneByteOff, // v2: the listed size is one byte more than the archive's
        wrongDigest, // v2: the listed SHA-256 is another archive's
        upperCaseDigest, // v2: a sound pack whose SHA-256 is listed in capitals
        emptyPack, // v2: only "__MACOSX" and a dot file
        corruptZip, // v2: half an archive
        listedBadChecksum, // v1: a listed file whose byte sum differs from the listing's
        unlistedBadHeader, // v1: an unlisted .bin whose header is not under the catalogue's key
    };
    static QList<PackFault> allPackFaults();
    static QString packFaultName(PackFault fault);
    static bool isVersionOne(PackFault fault) { return fault >= PackFault::listedBadChecksum; }
    qint64 addFaultyPack(const QString& fwVersion, PackFault fault);
    // A version 2 pack that tries to escape towards escapeTarget or to unpack beyond limits.
    qint64 addHostilePack(const QString& fwVersion, fixtures::HostileArchive kind, const QString& escapeTarget,
        const UnzipLimits& limits = {});

    // Recovery data: these files in one archive.
    qint64 addMetadata(const QString& version, const QList<fixtures::PackFile>& files, const QString& description = {});
    // How a recovery archive may be laid out: its media folders inside one wrapper folder beside
    // "__MACOSX", the same folders at the top level, one single file, or nothing at all; or the
    // folders at the top level beside a file named "Lang", which leaves the language files no
    // folder to go into (the copy fails after the erase).
    enum class RecoveryLayout { wrapper, flat, singleFile, empty, langFile };
    static std::optional<RecoveryLayout> recoveryLayoutNamed(const QString& name);
    // Recovery data of version 3.1.0 in that layout; it becomes the latest.
    qint64 addRecoveryData(RecoveryLayout layout);

    // The answers of the lookups; none when the catalogue has nothing that fits. The latest firmware
    // for a version is the newest of the same major, else the newest of all.
    std::optional<QJsonObject> latestFirmware(const QString& currentVersion) const;
    std::optional<QJsonObject> languagePack(const QString& product, const QString& fwVersion) const;
    std::optional<QJsonObject> languagePackV2(const QString& product, const QString& fwVersion) const;
    std::optional<QJsonObject> latestMetadata() const;

    // The file at a download path such as "/api/firmware/3/download/".
    std::optional<CatalogueFile> file(const std::string& downloadPath) const;
    // The file at downloadPath gets new validators, as a new upload of it would.
    void touch(const std::string& downloadPath);

    const FirmwareHeaderKey& key() const { return m_key; }

    // What scripts/run offers: firmware 3.1.0 for devices on 3.x (the simulated device runs 3.0.0)
    // and 1.5 for devices on 1.x, language packs for 1.4, 1.5, 3.0.0 and 3.1.0, and recovery data.
    static std::shared_ptr<FirmwareCatalogue> demo();

private:
    struct Firmware {
        qint64 id;
        QString version;
        QString filename;
        QString description;
        std::optional<QString> checksum;
    };
    struct PackV2 {
        QString fwVersion;
        LanguagePackV2Info info;
    };
    struct Metadata {
        qint64 id;
        QString version;
        QString filename;
        QString description;
        QString createdAt;
    };

    void addFile(const std::string& downloadPath, QByteArray bytes);

    FirmwareHeaderKey m_key;
    mutable std::mutex m_mutex;
    qint64 m_nextId = 1;
    int m_revision = 0;
    QList<Firmware> m_firmware;
    QList<LanguagePackInfo> m_packs;
    QList<PackV2> m_packsV2;
    QList<Metadata> m_metadata;
    std::map<std::string, CatalogueFile> m_files;
};

} // namespace korvel::maker
